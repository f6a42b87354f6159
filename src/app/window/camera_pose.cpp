/*
 * Builds the camera pose for a frame by copying the main camera's transform and lens, or from a
 * fixed viewpoint when the scene has no main camera.
 */
#include "app/window/camera_pose.h"

#include "platform/engine/camera.h"

namespace app::window {

namespace {

engine::Vector3 Normalized(engine::Vector3 v) {
  const float m = v.Magnitude();
  // A zero vector is returned as it is, which avoids dividing by zero.
  return m > 0 ? v / m : v;
}

}  // namespace

CameraPose LookAt(engine::Vector3 eye, engine::Vector3 target, float verticalFieldOfView) {
  CameraPose pose;
  pose.position = eye;
  pose.forward = Normalized(target - eye);
  // The line of sight must not be vertical, or this cross product vanishes and right and up become
  // zero.
  pose.right = Normalized(engine::Vector3::Cross(engine::Vector3::Up(), pose.forward));
  pose.up = engine::Vector3::Cross(pose.forward, pose.right);
  pose.verticalFieldOfView = verticalFieldOfView;
  return pose;
}

CameraPose MainCameraPose(const engine::Engine& e) {
  if (const engine::Camera* camera = engine::Camera::Main(e)) {
    const engine::Transform& t = camera->transform();
    CameraPose pose;
    pose.position = t.position();
    pose.forward = t.forward();
    pose.up = t.up();
    pose.right = t.right();
    pose.verticalFieldOfView = camera->fieldOfView;
    pose.nearClip = camera->nearClipPlane;
    pose.background = camera->backgroundColor;
    return pose;
  }
  return LookAt({-6.5f, 3.8f, -10.0f}, {0, -0.6f, 0}, 60);
}

}  // namespace app::window
