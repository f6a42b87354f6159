/*
 * Reads tilt from an SDL accelerometer and converts either its x axis or a mouse position to a
 * clamped steering value.
 */
#include "app/window/tilt_sensor.h"

#include <algorithm>
#include <cmath>

namespace app::window {

namespace {
// std::clamp would let NaN through, so non-finite input becomes 0, no steering.
float Clamped(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }
}  // namespace

TiltSensor::TiltSensor() {
  subsystem_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
  if (!subsystem_) return;
  for (int i = 0; i < SDL_NumSensors() && sensor_ == nullptr; ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
}

TiltSensor::~TiltSensor() {
  // The sensor is closed before the subsystem it belongs to.
  if (sensor_) SDL_SensorClose(sensor_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

bool TiltSensor::Read(float& tilt) const {
  if (sensor_ == nullptr) return false;
  float data[3] = {0, 0, 0};
  if (SDL_SensorGetData(sensor_, data, 3) != 0) return false;
  tilt = FromAcceleration(data[0]);
  return true;
}

float TiltSensor::FromAcceleration(float x) { return Clamped(-x / (kFullLockG * SDL_STANDARD_GRAVITY)); }

// At width 800, x = 600 gives 0.5; a width of zero or less gives 0.
float TiltSensor::FromMouse(float x, int width) {
  return width > 0 ? Clamped(2 * x / static_cast<float>(width) - 1) : 0.0f;
}

}  // namespace app::window
