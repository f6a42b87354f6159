/*
 * Polls the on-screen buttons into its own fields each frame, then copies them to the player car
 * if there is one. OnEnable picks the steering source and subscribes to the spawn event that
 * supplies the car.
 */
#include "platform/racing/touch_input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/store/prefs.h"

namespace racing {

namespace {

// The host's tilt as a steering value; a reading that is not a number steers straight.
float Tilt(float tilt) { return std::isfinite(tilt) ? std::clamp(tilt, -1.0f, 1.0f) : 0.0f; }

void Show(const engine::Ref<TouchButton>& button, bool shown) {
  if (TouchButton* b = button.Get()) b->gameObject().SetActive(shown);
}

float ValueOf(const engine::Ref<TouchButton>& button) {
  const TouchButton* b = button.Get();
  return b ? b->Value() : 0.0f;
}
}  // namespace

void TouchInput::OnEnable() {
  // Update uses this stored choice, so a changed setting takes effect at the next enable.
  tiltSteering = store::Prefs::GetInt(kControllerTypeKey) != 0;
  Show(leftButton, !tiltSteering);
  Show(rightButton, !tiltSteering);
  using Spawned = engine::Delegate<void(PlayerVehicleHandler*)>;
  KeepWhileEnabled(PlayerVehicleHandler::onPlayerSpawned.Connect(Spawned::Bind<&TouchInput::OnPlayerSpawned>(this)));
}

void TouchInput::Update() {
  gas = ValueOf(gasButton);
  brake = ValueOf(brakeButton);
  // Holding both steering buttons fully gives 1 - 1 = 0, which is straight ahead.
  steer = tiltSteering ? Tilt(engine().app().tilt) : ValueOf(rightButton) - ValueOf(leftButton);
  nos = ValueOf(nosButton);
  // Kept before the overwrite to find the press: 0 then 1 toggles the lights, 1 then 1 does not.
  // It is tracked without a car too, so a button already held when one arrives toggles nothing.
  const float lastHeadlight = headlight;
  headlight = ValueOf(headlightButton);
  if (VehicleController* car = vehicle.Get()) {
    if (lastHeadlight <= 0 && headlight > 0) car->lowBeamHeadLightsOn = !car->lowBeamHeadLightsOn;
    car->throttleInput = gas;
    car->brakeInput = brake;
    car->steerInput = steer;
    car->boostInput = nos;
  }
}

void TouchInput::VisitRefs(engine::RefVisitor& v) {
  v(gasButton);
  v(brakeButton);
  v(leftButton);
  v(rightButton);
  v(nosButton);
  v(headlightButton);
  v(vehicle);
}

}  // namespace racing
