#pragma once
// The vehicle-physics package's controller of one car, reduced to what the game drives: whether the
// player may steer it, its engine, its low-beam headlights, its gear, its performance figures and a
// simple kinematic drive along the road (+z).
//
// Drive, each frame while the engine runs (deltaTime is game time):
//   speed (m/s) += throttle × acceleration × dt, −= brake × braking deceleration × dt, −= coasting
//   drag × dt without throttle; turbo (turboInstalled) multiplies
//   the acceleration by 1 + boost.turboAccelerationGain. speed stays within 0 .. the top speed,
//   maximumSpeed / 3.6 (maximumSpeed is km/h); above it (NOS let go) the car slows back to it.
// Nitrous (nitrousInstalled): while the NOS input is held and the meter (nitrous, 0..1) is not
//   empty, the top speed rises by boost.topSpeedGainKmh, the acceleration by half, and the meter
//   drains in boost.drainSeconds; released, it refills in boost.refillSeconds. Without NOS
//   installed the input does nothing.
//   x += steer × handling × kSteerRate × min(1, speed / 10 m/s) × dt, only while the car rolls, so
//   steering builds up with speed.
//   With control off (canControl false) only the throttle reaches the car: the intro drive-in on the
//   pinned gas; steering, brake and NOS need control.
// Highway helper (useHighwayHelpers, on by default): beyond x = +roadWidth the steering input is held
// within −1..0, beyond −roadWidth within 0..1, so the car can always steer back but never further
// out. roadWidth comes from the scene's RoadBounds when the controller starts (none: no limit).
// Gear: 0 (neutral) until the car first rolls and after KillEngine; while rolling 1 + the sixth of
// the top speed the car is in (1..6). A car braked to a stand keeps its last gear (1). Others may
// write currentGear; the drive sets it again on the next moving frame.
#include <limits>

#include "platform/engine/component.h"
#include "platform/engine/execution_order.h"
#include "platform/racing/race_rules.h"

namespace racing {

class VehicleController : public engine::Behaviour<VehicleController> {
 public:
  static constexpr int kExecutionOrder = engine::execution_order::kVehicle;
  static constexpr float kSteerRate = 12;  // m/s of sideways speed at full lock and handling 1

  bool canControl = true;           // player input reaches the car
  bool engineRunning = true;
  bool lowBeamHeadLightsOn = false;
  int currentGear = 0;              // 0 neutral, 1..6 forward gears (no reverse)

  // Performance the mod applier sets from the catalogue figures and the upgrade levels.
  float maximumSpeed = 0;   // km/h
  float handling = 0;       // 0..1
  float maximumBrake = 0;   // 0..1

  // Inputs, 0..1 (steer −1..1), written by the touch-input component each frame.
  float throttleInput = 0;
  float brakeInput = 0;
  float steerInput = 0;
  float boostInput = 0;

  // Extras the mod applier sets from what was bought for the car; their figures.
  bool nitrousInstalled = false;
  bool turboInstalled = false;
  NitrousRules boost;
  float nitrous = 1;  // the meter, 0 (empty) .. 1 (full)

  // NOS is pushing the car this frame.
  bool NitrousActive() const { return nitrousActive_; }
  // The top speed the car may reach now, m/s.
  float TopSpeed() const;

  bool useHighwayHelpers = true;
  float roadWidth = std::numeric_limits<float>::infinity();
  float speed = 0;  // m/s along +z
  // Metres driven along +z since the car was made, in double: far down the road a float position
  // rounds each frame's move (by 2^22 m a 0.8 m step becomes 1 m), so distances come from here.
  double travelled = 0;

  // The steering input the helper lets through at lateral position x.
  static float LimitSteer(float steer, float x, float roadWidth);

  // Stops the engine and leaves the car in neutral.
  void KillEngine();

  void Start() override;
  void Update() override;

 private:
  bool nitrousActive_ = false;
};

}  // namespace racing
