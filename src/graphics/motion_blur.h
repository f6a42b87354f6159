#pragma once
// Settings of the motion-blur effect, held in a post-processing profile: at speed the frame
// streaks away from its centre (where the road meets the horizon), as a camera's shutter smears
// what rushes past.
//
//   | field        | default | range     | meaning                                              |
//   |--------------|---------|-----------|------------------------------------------------------|
//   | shutterAngle | 270     | 0 to 360  | share of a frame the shutter stays open, in degrees  |
//   | sampleCount  | 8       | 2 to 32   | taps along each streak                               |
//   | cameraSpeed  | 0       | 0 to 120  | how fast the camera moves, m/s; MotionBlurSpeed sets  |
//   |              |         |           | it every frame from the camera it rides               |
//
// Streak length, as a share of a pixel's distance from the centre ("_Amount"):
//   cameraSpeed × shutterAngle / 360 × kStreakPerMetrePerSecond, at most kMaxStreak.
// At 50 m/s (180 km/h) with the defaults that is 6 %: a corner pixel of a 1080×1920 frame streaks
// about 66 px, the middle of the road a few. Standing still it is 0 and the pass is a copy.
// The options' "MotionBlur" key marks the profile's settings active or not (ImageEffects).
#include <algorithm>

#include "platform/post/effect_settings.h"

class MotionBlur final : public post::EffectSettings<MotionBlur> {
 public:
  static constexpr float kStreakPerMetrePerSecond = 0.0016f;
  static constexpr float kMaxStreak = 0.25f;

  post::FloatParameter shutterAngle{270.0f, 0.0f, 360.0f};
  post::FloatParameter sampleCount{8.0f, 2.0f, 32.0f};
  post::FloatParameter cameraSpeed{0.0f, 0.0f, 120.0f};

  void OwnParameters(post::ParameterList& list) override { list(shutterAngle, sampleCount, cameraSpeed); }
  float StreakAmount() const {
    return std::clamp(cameraSpeed.value * shutterAngle.value / 360.0f * kStreakPerMetrePerSecond, 0.0f, kMaxStreak);
  }
};
