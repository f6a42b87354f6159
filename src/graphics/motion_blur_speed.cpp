/*
 * Turns the camera's movement since the last frame into a speed and writes it into the motion-blur
 * settings found at Start.
 */
#include "graphics/motion_blur_speed.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

void MotionBlurSpeed::Start() {
  if (post::PostProcessVolume* volume = postProcess.Get(); volume && volume->profile()) {
    profile_ = volume->sharedProfile;
    settings_ = profile_->GetSetting<MotionBlur>();
  }
  last_ = transform().position();
}

void MotionBlurSpeed::LateUpdate() {
  const engine::Vector3 now = transform().position();
  const float dt = engine().time().deltaTime;
  const float speed = dt > 0 ? (now - last_).Magnitude() / dt : -1;
  // Moved on before the early return, so the frame after a cut measures from the new place.
  last_ = now;
  if (settings_ == nullptr || speed < 0 || speed > kCutSpeed) return;
  settings_->cameraSpeed.Override(speed);
}
