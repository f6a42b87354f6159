#pragma once
// A camera of the scene graph. The window host renders from the main camera's pose; game code
// finds it through Camera::Main (the first active, enabled camera marked isMainCamera).
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class Engine;

class Camera : public Behaviour<Camera> {
 public:
  bool isMainCamera = false;
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // What the camera clears to before drawing: the sky where no geometry covers it.
  Color backgroundColor{10 / 255.0f, 12 / 255.0f, 22 / 255.0f, 1};

  // Null when the loaded scenes hold no active main camera.
  static Camera* Main(const Engine& e);
};

}  // namespace engine
