#include <string>

#include "content/car_models.h"
#include "content/scenes.h"
#include "highway/car_headlights.h"
#include "highway/car_tail_light_emissive_controller.h"
#include "platform/engine/light.h"
#include "platform/engine/renderer.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/player_car_catalogue.h"
#include "platform/racing/template_settings.h"
#include "platform/racing/vehicle_controller.h"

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

}  // namespace

void CreateCarCatalogue(engine::Engine& e) {
  auto& catalogue = e.Extension<racing::PlayerCarCatalogue>();
  catalogue.playerCars.clear();
  for (const CarData& car : kCars) {
    engine::GameObject& prefab = e.CreatePrefab(car.name);
    auto& controller = prefab.AddComponent<racing::VehicleController>();
    controller.maximumSpeed = car.maxSpeed;
    controller.handling = car.handling;
    controller.maximumBrake = car.braking;
    prefab.AddComponent<racing::ModApplier>();
    auto& body = prefab.AddComponent<engine::Renderer>();
    std::shared_ptr<engine::Material> headLamps = DressCarBody(body, car.name, car.shape, car.paint);
    // The tail lights: their own mesh and material (index 0), glowing on the brake.
    engine::GameObject& lights = e.CreateObject("tailLightMesh", &prefab.transform());
    auto& lamp = lights.AddComponent<engine::Renderer>();
    lamp.mesh = CarTailLampMesh(std::string(car.name) + "_taillamps", car.shape);
    lamp.localBounds = lamp.mesh->bounds();
    engine::Material& red = lamp.MakeMaterial(std::string(car.name) + "_taillight");
    red.SetColor("_Color", {0.6f, 0.02f, 0.02f, 1});
    red.SetColor(CarTailLightEmissiveController::kEmissionColor, {1, 0, 0, 1});
    red.EnableKeyword("_EMISSION");
    auto& tail = prefab.AddComponent<CarTailLightEmissiveController>();
    tail.tailLightMesh = &lamp;
    tail.matIndex = 0;
    // The low beam: a spot from the nose down the road, on while the controller's beam is.
    engine::GameObject& beam = e.CreateObject("headLight", &prefab.transform());
    beam.transform().localPosition = {0, car.shape.nose, car.shape.halfLength};
    beam.transform().localRotation = engine::Quaternion::Euler(8, 0, 0);
    auto& spot = beam.AddComponent<engine::Light>();
    spot.type = engine::LightType::Spot;
    spot.color = {1, 0.95f, 0.82f, 1};
    spot.intensity = 2.2f;
    spot.range = 70;
    spot.spotAngle = 50;
    spot.SetEnabled(false);
    auto& headlights = prefab.AddComponent<CarHeadlights>();
    headlights.headLight = &spot;
    headlights.headLampMaterial = std::move(headLamps);
    catalogue.playerCars.push_back({&prefab, car.maxSpeed, car.handling, car.braking, false, car.price});
  }
  // The rest of the racing template's build data: the main menu plays one of these at random.
  e.Extension<racing::TemplateSettings>().mainMenuClips = {"menu_theme_night_drive", "menu_theme_city_lights"};
}

}  // namespace content
