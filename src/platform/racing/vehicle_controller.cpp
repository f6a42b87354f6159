#include "platform/racing/vehicle_controller.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/racing/road_bounds.h"

namespace racing {

namespace {
constexpr float kAccelerationSeconds = 5;  // 0 to top speed at full throttle
constexpr float kBrakeDeceleration = 25;   // m/s² at maximumBrake 1
constexpr float kCoastingDrag = 1.5f;      // m/s² without throttle
}  // namespace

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

void VehicleController::Update() {
  if (speed <= 0 && (!engineRunning || throttleInput <= 0)) return;  // standing: nothing moves
  const float dt = engine().time().deltaTime;
  const float top = std::max(0.0f, maximumSpeed) / 3.6f;
  const float throttle = engineRunning ? std::clamp(throttleInput, 0.0f, 1.0f) : 0.0f;
  const float brake = canControl ? std::clamp(std::max(brakeInput, handbrakeInput), 0.0f, 1.0f) : 0.0f;
  const float boost = canControl ? std::clamp(boostInput, 0.0f, 1.0f) : 0.0f;
  const float acceleration = top / kAccelerationSeconds;
  speed += (throttle + 0.5f * boost) * acceleration * dt;
  speed -= brake * kBrakeDeceleration * std::max(0.2f, maximumBrake) * dt;
  if (throttle == 0) speed -= kCoastingDrag * dt;
  speed = std::clamp(speed, 0.0f, top);

  engine::Vector3 p = transform().position();
  if (canControl && speed > 0) {
    float steer = std::clamp(steerInput, -1.0f, 1.0f);
    if (useHighwayHelpers) steer = LimitSteer(steer, p.x, roadWidth);
    p.x += steer * handling * kSteerRate * std::min(1.0f, speed / 10) * dt;
  }
  p.z += speed * dt;
  transform().SetPosition(p);
  if (speed > 0 && top > 0) currentGear = 1 + std::min(5, static_cast<int>(speed / top * 6));
}

}  // namespace racing
