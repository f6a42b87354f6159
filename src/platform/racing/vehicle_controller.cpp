/*
 * Moves one car by stepping its speed and position each frame. Update settles the nitrous meter
 * first, because TopSpeed and the acceleration depend on its outcome, then the speed, and last the
 * position and gear. Speeds are in m/s here, so km/h figures are divided by 3.6 where they are
 * read.
 */
#include "platform/racing/vehicle_controller.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/racing/road_bounds.h"

namespace racing {

namespace {
constexpr float kAccelerationSeconds = 5;  // 0 to top speed at full throttle
constexpr float kBrakeDeceleration = 25;   // m/s² at maximumBrake 1
constexpr float kCoastingDrag = 1.5f;      // m/s² without throttle
constexpr float kOverTopDrag = 6;          // m/s² back down to the top speed once NOS ends
}  // namespace

// Leaves speed alone: a rolling car coasts on in Update, which sets a forward gear again while it
// moves.
void VehicleController::KillEngine() {
  engineRunning = false;
  currentGear = 0;
}

float VehicleController::LimitSteer(float steer, float x, float width) {
  if (x > width) return std::clamp(steer, -1.0f, 0.0f);
  if (x < -width) return std::clamp(steer, 0.0f, 1.0f);
  return steer;
}

void VehicleController::Start() {
  for (engine::Component* c : engine().FindObjectsOfType<engine::Component>())
    if (auto* road = dynamic_cast<RoadBounds*>(c)) {
      roadWidth = road->RoadWidth();
      break;
    }
}

float VehicleController::TopSpeed() const {
  const float top = std::max(0.0f, maximumSpeed) / 3.6f;
  return nitrousActive_ ? top + std::max(0.0f, boost.topSpeedGainKmh) / 3.6f : top;
}

void VehicleController::Update() {
  const float dt = engine().time().deltaTime;
  // Kept apart from nitrousActive_ so that an empty meter stays empty while the input is held;
  // refilling then would switch the boost on and off between frames.
  const bool held = nitrousInstalled && canControl && engineRunning && boostInput > 0;
  nitrousActive_ = held && nitrous > 0;
  if (nitrousActive_) nitrous = boost.drainSeconds > 0 ? std::max(0.0f, nitrous - dt / boost.drainSeconds) : 0.0f;
  else if (!held && nitrous < 1) nitrous = boost.refillSeconds > 0 ? std::min(1.0f, nitrous + dt / boost.refillSeconds) : 1.0f;
  // Comes after the meter step, so a standing car still refills.
  if (speed <= 0 && (!engineRunning || throttleInput <= 0)) return;  // standing: nothing moves
  const float base = std::max(0.0f, maximumSpeed) / 3.6f;
  const float top = TopSpeed();
  const float throttle = engineRunning ? std::clamp(throttleInput, 0.0f, 1.0f) : 0.0f;
  const float brake = canControl ? std::clamp(brakeInput, 0.0f, 1.0f) : 0.0f;
  const float turbo = turboInstalled ? 1 + std::max(0.0f, boost.turboAccelerationGain) : 1.0f;
  // Uses base, not top, so the raised top speed adds no acceleration: 180 km/h is 50 m/s, giving
  // 10 m/s² without turbo.
  const float acceleration = base / kAccelerationSeconds * turbo;
  const float before = speed;
  speed += (throttle + (nitrousActive_ ? 0.5f : 0.0f)) * acceleration * dt;
  // The 0.2 floor leaves full braking at least 5 m/s², even with maximumBrake 0.
  speed -= brake * kBrakeDeceleration * std::max(0.2f, maximumBrake) * dt;
  if (throttle == 0) speed -= kCoastingDrag * dt;
  // Above the top speed (NOS let go) the car slows back to it instead of dropping at once.
  const float ceiling = before > top ? std::max(top, before - kOverTopDrag * dt) : top;
  // With top 50, before 55 and dt 0.02 the ceiling is 54.88, whatever the throttle added.
  speed = std::clamp(speed, 0.0f, ceiling);

  engine::Vector3 p = transform().position();
  if (canControl && speed > 0) {
    float steer = std::clamp(steerInput, -1.0f, 1.0f);
    if (useHighwayHelpers) steer = LimitSteer(steer, p.x, roadWidth);
    p.x += steer * handling * kSteerRate * std::min(1.0f, speed / 10) * dt;
  }
  p.z += speed * dt;
  travelled += static_cast<double>(speed) * dt;
  transform().SetPosition(p);
  // Half the top speed gives 1 + 3 = 4; the min keeps gear 6 at or above the top.
  if (speed > 0 && top > 0) currentGear = 1 + std::min(5, static_cast<int>(speed / top * 6));
}

}  // namespace racing
