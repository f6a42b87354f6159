#pragma once
// The vehicle-physics package's touch-input component: every frame it reads the value of each
// touch button it holds (0 for a missing one) and writes them as the player car's inputs:
// throttle = gas, brake = brake, steer = right − left, handbrake, boost = nitrous. The headlight
// button is a switch: each press (its value leaving 0) turns the car's low-beam headlights over.
// The player car is the one announced by onPlayerSpawned (or set directly); without one it only
// reads.
#include "platform/engine/component.h"
#include "platform/engine/execution_order.h"
#include "platform/engine/object.h"
#include "platform/racing/player_vehicle_handler.h"
#include "platform/racing/touch_button.h"
#include "platform/racing/vehicle_controller.h"

namespace racing {

class TouchInput : public engine::Behaviour<TouchInput> {
 public:
  static constexpr int kExecutionOrder = engine::execution_order::kTouchInput;
  engine::Ref<TouchButton> gasButton;
  engine::Ref<TouchButton> brakeButton;
  engine::Ref<TouchButton> leftButton;
  engine::Ref<TouchButton> rightButton;
  engine::Ref<TouchButton> handbrakeButton;
  engine::Ref<TouchButton> nosButton;
  engine::Ref<TouchButton> headlightButton;
  engine::Ref<VehicleController> vehicle;

  // The values read last frame.
  float gas = 0, brake = 0, steer = 0, handbrake = 0, nos = 0, headlight = 0;

  void OnEnable() override;
  void Update() override;
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  void OnPlayerSpawned(PlayerVehicleHandler* player) { vehicle = player ? player->vehicleController : nullptr; }
};

}  // namespace racing
