/*
 * Copies the selected catalogue car into the scene, places it, prepares its controller and camera
 * anchors, and then announces it.
 */
#include "platform/racing/player_car_spawner.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/renderer.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/player_car_catalogue.h"
#include "platform/store/prefs.h"

namespace racing {

namespace {

// An anchor already in the car's template keeps its own position; the offset serves only one
// created here.
engine::GameObject& Anchor(engine::Engine& e, engine::GameObject& car, const char* name, engine::Vector3 offset) {
  if (engine::Transform* found = car.transform().Find(name)) return found->gameObject();
  engine::GameObject& anchor = e.CreateObject(name, &car.transform());
  anchor.transform().localPosition = offset;
  return anchor;
}

}  // namespace

void PlayerCarSpawner::Start() {
  const auto& cars = PlayerCarCatalogue::Instance().playerCars;
  // Entry 0 is the fallback for a bad stored index, so it has to hold a car even when another is
  // selected.
  if (cars.empty() || !cars.front().playerCar) {
    engine::Log::Error("No player car to spawn: the car catalogue is empty");
    return;
  }
  int index = store::Prefs::GetInt(kSelectedPlayerCarIndexKey, 0);
  // With 3 cars, a stored 3 or -1 becomes 0, as does the index of an entry without a template.
  if (index < 0 || index >= static_cast<int>(cars.size()) || !cars[static_cast<std::size_t>(index)].playerCar) index = 0;
  engine::Engine& e = engine();
  engine::GameObject& car = e.Instantiate(*cars[static_cast<std::size_t>(index)].playerCar);
  const engine::Transform& at = spawnPoint ? spawnPoint->transform() : transform();
  car.transform().SetPositionAndRotation(at.position(), at.rotation());
  car.layer = engine::LayerMask::NameToLayer("Player");

  auto* controller = car.GetComponent<VehicleController>();
  if (controller) {
    // The car stays without control until GameplayHandler::StartRace grants it.
    controller->canControl = false;
    controller->lowBeamHeadLightsOn = headLightsOn;
  }
  auto& handler = car.AddComponent<PlayerVehicleHandler>();
  handler.tpsCameraAnchor = &Anchor(e, car, "tpsCameraAnchor", tpsAnchorOffset);
  handler.fpsCameraAnchor = &Anchor(e, car, "fpsCameraAnchor", fpsAnchorOffset);
  handler.vehicleController = controller;
  spawned_ = &handler;
  // Comes last so that listeners find the anchors and the controller already set.
  handler.RaiseSpawned();
}

}  // namespace racing
