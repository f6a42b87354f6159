#pragma once
// The vehicle-physics package's controller of one car, reduced to what the game drives: whether the
// player may steer it, its engine, its low-beam headlights, its gear and its performance figures.
#include "platform/engine/component.h"

namespace racing {

class VehicleController : public engine::Behaviour<VehicleController> {
 public:
  bool canControl = true;           // player input reaches the car
  bool engineRunning = true;
  bool lowBeamHeadLightsOn = false;
  int currentGear = 0;              // 0 neutral, -1 reverse, 1.. forward gears

  // Performance the mod applier sets from the catalogue figures and the upgrade levels.
  float maximumSpeed = 0;   // km/h
  float handling = 0;       // 0..1
  float maximumBrake = 0;   // 0..1

  // Stops the engine and leaves the car in neutral.
  void KillEngine();
  void StartEngine() { engineRunning = true; }

  bool WantsUpdate() const override { return false; }
};

}  // namespace racing
