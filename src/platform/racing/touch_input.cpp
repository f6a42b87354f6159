#include "platform/racing/touch_input.h"

namespace racing {

namespace {
float ValueOf(const engine::Ref<TouchButton>& button) {
  const TouchButton* b = button.Get();
  return b ? b->Value() : 0.0f;
}
}  // namespace

void TouchInput::OnEnable() {
  using Spawned = engine::Delegate<void(PlayerVehicleHandler*)>;
  KeepWhileEnabled(PlayerVehicleHandler::onPlayerSpawned.Connect(Spawned::Bind(this, &TouchInput::OnPlayerSpawned)));
}

void TouchInput::Update() {
  gas = ValueOf(gasButton);
  brake = ValueOf(brakeButton);
  steer = ValueOf(rightButton) - ValueOf(leftButton);
  handbrake = ValueOf(handbrakeButton);
  nos = ValueOf(nosButton);
  const float lastHeadlight = headlight;
  headlight = ValueOf(headlightButton);
  if (VehicleController* car = vehicle.Get()) {
    if (lastHeadlight <= 0 && headlight > 0) car->lowBeamHeadLightsOn = !car->lowBeamHeadLightsOn;
    car->throttleInput = gas;
    car->brakeInput = brake;
    car->steerInput = steer;
    car->handbrakeInput = handbrake;
    car->boostInput = nos;
  }
}

void TouchInput::VisitRefs(engine::RefVisitor& v) {
  v(gasButton);
  v(brakeButton);
  v(leftButton);
  v(rightButton);
  v(handbrakeButton);
  v(nosButton);
  v(headlightButton);
  v(vehicle);
}

}  // namespace racing
