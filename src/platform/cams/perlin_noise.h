#pragma once
// Camera shake from Perlin noise, channel by channel.
//
// Perlin(x, y): 2D gradient noise (Perlin's improved noise: quintic fade, hashed gradients from a
// fixed permutation), in about [-1, 1], 0 at every lattice point, smooth in between.
//
// MultiChannelPerlin, the noise stage of a virtual camera: a profile of channels, each a
// (frequency in Hz, amplitude) pair on one axis of position (world units, in the camera's own
// frame) or rotation (degrees of pitch, yaw, roll). Its clock runs at frequencyGain × deltaTime, so
// a frequency gain of 0 freezes the shake where it is and 2 shakes twice as fast; every amplitude
// is scaled by amplitudeGain, so 0 removes the shake.
#include <array>
#include <vector>

#include "platform/cams/virtual_camera.h"

namespace cams {

float Perlin(float x, float y);

struct NoiseChannel {
  float frequency = 0;  // cycles per second of noise time
  float amplitude = 0;
};

struct NoiseProfile {
  std::array<std::vector<NoiseChannel>, 3> position;  // x, y, z
  std::array<std::vector<NoiseChannel>, 3> rotation;  // pitch (x), yaw (y), roll (z)
};

class MultiChannelPerlin : public engine::Behaviour<MultiChannelPerlin, CameraNoise> {
 public:
  NoiseProfile profile;
  float amplitudeGain = 1;
  float frequencyGain = 1;

  void ApplyNoise(CameraPose& pose, float deltaTime) override;
  float NoiseTime() const { return time_; }

 private:
  float time_ = 0;
};

}  // namespace cams
