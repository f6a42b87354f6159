#pragma once
// Where the window host gets the device's tilt (engine::Application::tilt, a steering value
// −1..1): the first accelerometer SDL finds, otherwise the mouse's horizontal position in the
// window.
//
//   | source        | tilt                                                                 |
//   |---------------|----------------------------------------------------------------------|
//   | accelerometer | −x / (kFullLockG × g), clamped: SDL reports gravity as +g "up" in the  |
//   |               | device's axes (x to the right of a portrait screen), so a phone turned |
//   |               | to the right reads x < 0; half a g (a 30° turn) is full lock            |
//   | mouse         | 2 × x / width − 1: the left edge −1, the middle 0, the right edge 1      |
//
// Opens SDL's sensor subsystem for the life of the object; with no sensor, or none that is an
// accelerometer, it only maps the mouse.
#include <SDL.h>

namespace app::window {

class TiltSensor {
 public:
  static constexpr float kFullLockG = 0.5f;

  TiltSensor();
  ~TiltSensor();
  TiltSensor(const TiltSensor&) = delete;
  TiltSensor& operator=(const TiltSensor&) = delete;

  bool HasAccelerometer() const { return sensor_ != nullptr; }
  // The accelerometer's tilt now; false (tilt untouched) without one or when it cannot be read.
  bool Read(float& tilt) const;

  static float FromAcceleration(float xMetresPerSecondSquared);
  static float FromMouse(float x, int width);

 private:
  SDL_Sensor* sensor_ = nullptr;
  bool subsystem_ = false;
};

}  // namespace app::window
