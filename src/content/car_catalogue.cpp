#include <string>

#include "content/scenes.h"
#include "highway/car_tail_light_emissive_controller.h"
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
};

// Append only: a car's position is its car index in the store ("SelectedPlayerCarIndex"), and its
// name keys its ownership and upgrades, so neither may change for a car that has shipped.
constexpr CarData kCars[] = {
    {"StreetHatch", 180, 0.55f, 0.50f, 0, {0.85f, 0.85f, 0.9f, 1}},
    {"MetroCoupe", 205, 0.60f, 0.55f, 25000, {0.1f, 0.35f, 0.8f, 1}},
    {"NightRunner", 230, 0.65f, 0.60f, 60000, {0.1f, 0.1f, 0.12f, 1}},
    {"VortexR", 260, 0.72f, 0.68f, 150000, {0.9f, 0.45f, 0.05f, 1}},
    {"ApexHyper", 310, 0.80f, 0.75f, 450000, {0.75f, 0.05f, 0.1f, 1}},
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

// The headlights (front) and the siren on the roof, lit by VehicleLights.
void Lamps(engine::Engine& e, engine::GameObject& car, const std::string& name) {
  auto& lights = car.AddComponent<racing::VehicleLights>();
  lights.headLightMesh = &Lamp(e, car, "headLightMesh", {0, 0.75f, 2.3f}, {0.8f, 0.1f, 0.05f}, name + "_headlight",
                               {0.9f, 0.9f, 0.85f, 1});
  engine::GameObject& mount = e.CreateObject("sirenMount", &car.transform());
  mount.transform().localPosition = {0, 1.45f, -0.2f};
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

// Wheel centres, metres from the car's origin: left/right, height, front/back.
struct WheelSpot {
  const char* name;
  engine::Vector3 at;
};
constexpr WheelSpot kWheelSpots[] = {
    {"wheelFrontLeft", {-0.85f, 0.35f, 1.45f}},
    {"wheelFrontRight", {0.85f, 0.35f, 1.45f}},
    {"wheelRearLeft", {-0.85f, 0.35f, -1.45f}},
    {"wheelRearRight", {0.85f, 0.35f, -1.45f}},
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
    body.localBounds = {{0, 0.7f, 0}, {0.95f, 0.7f, 2.3f}};
    body.MakeMaterial(std::string(car.name) + "_body").SetColor("_Color", car.paint);
    auto& mods = prefab.AddComponent<racing::ModApplier>();
    mods.bodyRenderer = &body;
    for (const WheelSpot& spot : kWheelSpots) {
      engine::GameObject& wheel = e.CreateObject(spot.name, &prefab.transform());
      wheel.transform().localPosition = spot.at;
      auto& tyre = wheel.AddComponent<engine::Renderer>();
      tyre.localBounds = {{0, 0, 0}, {0.14f, 0.35f, 0.35f}};
      mods.wheelRenderers.push_back(&tyre);
    }
    // The tail lights: their own mesh and material (index 0), glowing on the brake.
    engine::GameObject& lights = e.CreateObject("tailLightMesh", &prefab.transform());
    lights.transform().localPosition = {0, 0.8f, -2.25f};
    auto& lamp = lights.AddComponent<engine::Renderer>();
    lamp.localBounds = {{0, 0, 0}, {0.8f, 0.08f, 0.05f}};
    engine::Material& red = lamp.MakeMaterial(std::string(car.name) + "_taillight");
    red.SetColor("_Color", {0.6f, 0.02f, 0.02f, 1});
    red.SetColor(CarTailLightEmissiveController::kEmissionColor, {1, 0, 0, 1});
    red.EnableKeyword("_EMISSION");
    auto& tail = prefab.AddComponent<CarTailLightEmissiveController>();
    tail.tailLightMesh = &lamp;
    tail.matIndex = 0;
    Lamps(e, prefab, car.name);
    catalogue.playerCars.push_back({&prefab, car.maxSpeed, car.handling, car.braking, false, car.price});
  }
  // The rest of the racing template's build data: the main menu plays one of these at random.
  e.Extension<racing::TemplateSettings>().mainMenuClips = {"menu_theme_night_drive", "menu_theme_city_lights"};
}

}  // namespace content
