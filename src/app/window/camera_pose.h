#pragma once
// Where the world is seen from. The one place the window host reads the main camera, so the
// camera rig that comes with the highway (a brain placing the main camera each frame) changes
// only this adapter.
#include "platform/engine/engine.h"
#include "platform/engine/math.h"

namespace app::window {

struct CameraPose {
  engine::Vector3 position;
  engine::Vector3 forward{0, 0, 1};
  engine::Vector3 up{0, 1, 0};
  engine::Vector3 right{1, 0, 0};
  float verticalFieldOfView = 60;  // degrees
  float nearClip = 0.1f;
  engine::Color background{10 / 255.0f, 12 / 255.0f, 22 / 255.0f, 1};  // the clear colour (the sky)
};

// The scene's main camera (the camera brain puts it at the live virtual camera after every
// Update); a scene without one (the menu today) is seen from the front-left of the garage spot at
// the origin, as the menu shows its car.
CameraPose MainCameraPose(const engine::Engine& e);

// A pose at eye looking at target, with world up as up (eye and target must differ).
CameraPose LookAt(engine::Vector3 eye, engine::Vector3 target, float verticalFieldOfView);

}  // namespace app::window
