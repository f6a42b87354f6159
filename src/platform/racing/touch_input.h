#pragma once
// The vehicle-physics package's touch-input component: every frame it reads the value of each
// touch button it holds (0 for a missing one) and writes them as the player car's inputs:
// throttle = gas, brake = brake, steer = right − left, boost = nitrous. The headlight
// button is a switch: each press (its value leaving 0) turns the car's low-beam headlights over.
// The player car is the one announced by onPlayerSpawned (or set directly); without one it only
// reads.
//
// Steering input, from the stored "ControllerType" each time the component is enabled:
//   | ControllerType      | steer                        | steering buttons (left, right) |
//   |---------------------|------------------------------|--------------------------------|
//   | 0, or none stored   | right − left                 | shown                          |
//   | any other           | the device's tilt (−1..1)    | hidden                         |
// (The first-run configuration stores 1, so a fresh install steers by tilt.) A tilt past full lock
// is full lock; one that is not a number steers straight.
#include "platform/engine/component.h"
#include "platform/engine/execution_order.h"
#include "platform/engine/object.h"
#include "platform/racing/player_vehicle_handler.h"
#include "platform/racing/touch_button.h"
#include "platform/racing/vehicle_controller.h"

namespace racing {

// The stored key of the steering input; the game's key catalogue names the same text.
inline constexpr char kControllerTypeKey[] = "ControllerType";

class TouchInput : public engine::Behaviour<TouchInput> {
 public:
  static constexpr int kExecutionOrder = engine::execution_order::kTouchInput;
  engine::Ref<TouchButton> gasButton;
  engine::Ref<TouchButton> brakeButton;
  engine::Ref<TouchButton> leftButton;
  engine::Ref<TouchButton> rightButton;
  engine::Ref<TouchButton> nosButton;
  engine::Ref<TouchButton> headlightButton;
  engine::Ref<VehicleController> vehicle;
  bool tiltSteering = false;  // decided in OnEnable

  // The values read last frame.
  float gas = 0, brake = 0, steer = 0, nos = 0, headlight = 0;

  void OnEnable() override;
  void Update() override;
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  void OnPlayerSpawned(PlayerVehicleHandler* player) { vehicle = player ? player->vehicleController : nullptr; }
};

}  // namespace racing
