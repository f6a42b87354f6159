#include <string>

#include "content/car_models.h"
#include "content/scenes.h"
#include "highway/car_tail_light_emissive_controller.h"
#include "platform/engine/light.h"
#include "platform/engine/renderer.h"
#include "platform/racing/customisation_catalogue.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/player_car_catalogue.h"
#include "platform/racing/template_settings.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_lights.h"

namespace content {

namespace {

struct CarData {
  const char* name;  // the template's name: "<name> (Clone)" is the base of the car's stored keys
  float maxSpeed;    // km/h
  float handling;
  float braking;
  int price;
  engine::Color paint;
  CarShape shape;
};

// Append only: a car's position is its car index in the store ("SelectedPlayerCarIndex"), and its
// name keys its ownership and upgrades, so neither may change for a car that has shipped.
// Shapes: half length, half width, sill, nose, belt, roof, hood, deck, cabin inset, wheel radius.
// NightRunner's paint is a dark graphite, not black: lit from above it keeps its shape against the
// night and the garage floor.
constexpr CarData kCars[] = {
    {"StreetHatch", 180, 0.55f, 0.50f, 0, {0.85f, 0.85f, 0.9f, 1},
     {2.0f, 0.9f, 0.3f, 0.75f, 1.0f, 1.5f, 1.15f, 0.25f, 0.16f, 0.34f}},
    {"MetroCoupe", 205, 0.60f, 0.55f, 25000, {0.1f, 0.35f, 0.8f, 1},
     {2.25f, 0.95f, 0.3f, 0.72f, 0.98f, 1.4f, 1.5f, 0.7f, 0.16f, 0.36f}},
    {"NightRunner", 230, 0.65f, 0.60f, 60000, {0.2f, 0.22f, 0.27f, 1},
     {2.3f, 0.97f, 0.28f, 0.66f, 0.94f, 1.33f, 1.7f, 0.75f, 0.2f, 0.37f}},
    {"VortexR", 260, 0.72f, 0.68f, 150000, {0.9f, 0.45f, 0.05f, 1},
     {2.3f, 1.0f, 0.26f, 0.6f, 0.9f, 1.25f, 1.8f, 0.8f, 0.22f, 0.38f}},
    {"ApexHyper", 310, 0.80f, 0.75f, 450000, {0.75f, 0.05f, 0.1f, 1},
     {2.35f, 1.03f, 0.22f, 0.52f, 0.84f, 1.15f, 1.95f, 0.85f, 0.25f, 0.38f}},
};

engine::Renderer& Lamp(engine::Engine& e, engine::GameObject& parent, const char* name, engine::Vector3 at,
                       engine::Vector3 extents, const std::string& material, engine::Color glass) {
  engine::GameObject& o = e.CreateObject(name, &parent.transform());
  o.transform().localPosition = at;
  auto& r = o.AddComponent<engine::Renderer>();
  r.localBounds = {{0, 0, 0}, extents};
  engine::Material& m = r.MakeMaterial(material);
  m.SetColor("_Color", glass);
  m.SetColor("_EmissionColor", engine::Color::Black());
  m.EnableKeyword("_EMISSION");
  return r;
}

// The headlights (front lamps and the low beam's spot light down the road) and the siren on the
// roof, lit by VehicleLights.
void Lamps(engine::Engine& e, engine::GameObject& car, const std::string& name, const CarShape& shape) {
  auto& lights = car.AddComponent<racing::VehicleLights>();
  engine::Renderer& head = Lamp(e, car, "headLightMesh", {}, {}, name + "_headlight", {0.9f, 0.9f, 0.85f, 1});
  head.geometry = CarHeadLampMesh(name + "_headlamps", shape);
  head.localBounds = head.geometry->bounds();
  lights.headLightMesh = &head;
  engine::GameObject& beam = e.CreateObject("headLight", &car.transform());
  beam.transform().localPosition = {0, shape.nose, shape.halfLength};
  beam.transform().localRotation = engine::Quaternion::Euler(8, 0, 0);
  auto& spot = beam.AddComponent<engine::Light>();
  spot.type = engine::LightType::Spot;
  spot.color = {1, 0.95f, 0.82f, 1};
  spot.intensity = 4;
  spot.range = 70;
  spot.spotAngle = 50;
  spot.SetEnabled(false);
  lights.headLight = &spot;
  engine::GameObject& mount = e.CreateObject("sirenMount", &car.transform());
  mount.transform().localPosition = {0, shape.roof + 0.05f, -0.2f};
  lights.sirenMount = &mount;
  lights.sirenRed = &Lamp(e, mount, "sirenRed", {-0.3f, 0, 0}, {0.25f, 0.08f, 0.1f}, name + "_siren_red", {0.5f, 0, 0, 1});
  lights.sirenBlue = &Lamp(e, mount, "sirenBlue", {0.3f, 0, 0}, {0.25f, 0.08f, 0.1f}, name + "_siren_blue", {0, 0, 0.5f, 1});
  mount.SetActive(false);
}

// The colour shop's row and the wheel shop's sets, in shop order (append only: a car's stored
// choice names a paint by its material and a wheel set by its number). Wheel set 1 comes with
// every car.
struct PaintData {
  const char* material;
  engine::Color colour;
  int price;
};
constexpr PaintData kPaints[] = {
    {"Paint_ArcticWhite", {0.92f, 0.93f, 0.95f, 1}, 2000}, {"Paint_Crimson", {0.72f, 0.05f, 0.08f, 1}, 3000},
    {"Paint_RacingGreen", {0.05f, 0.42f, 0.2f, 1}, 3000}, {"Paint_ElectricBlue", {0.1f, 0.4f, 0.95f, 1}, 4000},
    {"Paint_Sunburst", {1.0f, 0.62f, 0.05f, 1}, 5000},     {"Paint_Violet", {0.5f, 0.18f, 0.78f, 1}, 6000},
};
struct WheelData {
  const char* mesh;
  engine::Color colour;
  int price;
};
constexpr WheelData kWheelSets[] = {
    {"Wheel_Stock", {0.12f, 0.12f, 0.13f, 1}, 0},
    {"Wheel_Sport", {0.75f, 0.76f, 0.8f, 1}, 4000},
    {"Wheel_Turbine", {0.85f, 0.65f, 0.15f, 1}, 7000},
    {"Wheel_DeepDish", {0.9f, 0.9f, 0.92f, 1}, 10000},
};

void CreateCustomisationCatalogue(engine::Engine& e) {
  auto& catalogue = e.Extension<racing::CustomisationCatalogue>();
  catalogue.paints.clear();
  catalogue.wheelSets.clear();
  for (const PaintData& paint : kPaints) catalogue.AddPaint(paint.material, paint.colour, paint.price);
  for (const WheelData& wheels : kWheelSets) catalogue.AddWheelSet(wheels.mesh, wheels.colour, wheels.price);
}

}  // namespace

void CreateCarCatalogue(engine::Engine& e) {
  CreateCustomisationCatalogue(e);
  auto& catalogue = e.Extension<racing::PlayerCarCatalogue>();
  catalogue.playerCars.clear();
  for (const CarData& car : kCars) {
    engine::GameObject& prefab = e.CreatePrefab(car.name);
    auto& controller = prefab.AddComponent<racing::VehicleController>();
    controller.maximumSpeed = car.maxSpeed;
    controller.handling = car.handling;
    controller.maximumBrake = car.braking;
    auto& body = prefab.AddComponent<engine::Renderer>();
    DressCarBody(body, car.name, car.shape, car.paint);
    auto& mods = prefab.AddComponent<racing::ModApplier>();
    mods.bodyRenderer = &body;
    // The wheels wear the wheel set's mesh and rims (material 0); material 1 is the tyre.
    const float axle = WheelAxle(car.shape), track = WheelTrack(car.shape), radius = car.shape.wheelRadius;
    const std::pair<const char*, engine::Vector3> spots[] = {{"wheelFrontLeft", {-track, radius, axle}},
                                                             {"wheelFrontRight", {track, radius, axle}},
                                                             {"wheelRearLeft", {-track, radius, -axle}},
                                                             {"wheelRearRight", {track, radius, -axle}}};
    auto tyreMaterial = std::make_shared<engine::Material>();
    tyreMaterial->name = std::string(car.name) + "_tyre";
    tyreMaterial->SetColor("_Color", {0.04f, 0.04f, 0.045f, 1});
    for (const auto& [name, at] : spots) {
      engine::GameObject& wheel = e.CreateObject(name, &prefab.transform());
      wheel.transform().localPosition = at;
      auto& tyre = wheel.AddComponent<engine::Renderer>();
      tyre.localBounds = {{0, 0, 0}, {0.14f, radius, radius}};
      tyre.sharedMaterials = {nullptr, tyreMaterial};
      mods.wheelRenderers.push_back(&tyre);
    }
    // The tail lights: their own mesh and material (index 0), glowing on the brake.
    engine::GameObject& lights = e.CreateObject("tailLightMesh", &prefab.transform());
    auto& lamp = lights.AddComponent<engine::Renderer>();
    lamp.geometry = CarTailLampMesh(std::string(car.name) + "_taillamps", car.shape);
    lamp.localBounds = lamp.geometry->bounds();
    engine::Material& red = lamp.MakeMaterial(std::string(car.name) + "_taillight");
    red.SetColor("_Color", {0.6f, 0.02f, 0.02f, 1});
    red.SetColor(CarTailLightEmissiveController::kEmissionColor, {1, 0, 0, 1});
    red.EnableKeyword("_EMISSION");
    auto& tail = prefab.AddComponent<CarTailLightEmissiveController>();
    tail.tailLightMesh = &lamp;
    tail.matIndex = 0;
    Lamps(e, prefab, car.name, car.shape);
    catalogue.playerCars.push_back({&prefab, car.maxSpeed, car.handling, car.braking, false, car.price});
  }
  // The rest of the racing template's build data: the main menu plays one of these at random.
  e.Extension<racing::TemplateSettings>().mainMenuClips = {"menu_theme_night_drive", "menu_theme_city_lights"};
}

}  // namespace content
