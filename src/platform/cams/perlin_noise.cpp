/*
 * Computes smooth 2D gradient noise and shakes a camera pose with it. Perlin hashes the four
 * corners of the cell around a point through a fixed table and blends their gradients. ApplyNoise
 * advances its own clock, sums the profile's channels for each axis and applies the sums as a
 * shift and a turn.
 */
#include "platform/cams/perlin_noise.h"

#include <cmath>
#include <cstdint>

namespace cams {

namespace {

// A fixed permutation of 0..255 (a Fisher-Yates shuffle by a fixed linear congruential sequence),
// repeated so corner hashes need no wrap.
struct Permutation {
  // The largest index Perlin forms is 255 (hash) + 255 (yi) + 1 = 511, the last entry.
  std::array<std::uint8_t, 512> p{};
  Permutation() {
    std::array<std::uint8_t, 256> base{};
    for (int i = 0; i < 256; ++i) base[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::uint32_t state = 0x2545F491u;
    for (int i = 255; i > 0; --i) {
      state = state * 1664525u + 1013904223u;
      // The low bits of such a sequence repeat quickly, hence the shift. j falls in 0..i, so an
      // entry may stay where it is.
      const int j = static_cast<int>((state >> 8) % static_cast<std::uint32_t>(i + 1));
      std::swap(base[static_cast<std::size_t>(i)], base[static_cast<std::size_t>(j)]);
    }
    for (int i = 0; i < 512; ++i) p[static_cast<std::size_t>(i)] = base[static_cast<std::size_t>(i & 255)];
  }
};

const Permutation& Perm() {
  static const Permutation perm;
  return perm;
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so neighbouring cells join
// without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float Grad(std::uint8_t hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float Perlin(float x, float y) {
  const auto& p = Perm().p;
  const float fx = std::floor(x), fy = std::floor(y);
  // Floor and mask also handle negatives: -0.25 gives cell -1, masked to 255, with fraction 0.75.
  // The noise therefore repeats every 256 units.
  const int xi = static_cast<int>(static_cast<std::int64_t>(fx) & 255);
  const int yi = static_cast<int>(static_cast<std::int64_t>(fy) & 255);
  x -= fx;
  y -= fy;
  const float u = Fade(x), v = Fade(y);
  auto at = [&](int i) { return p[static_cast<std::size_t>(i)]; };
  const int a = at(xi) + yi, b = at(xi + 1) + yi;
  return Lerp(Lerp(Grad(at(a), x, y), Grad(at(b), x - 1, y), u),
              Lerp(Grad(at(a + 1), x, y - 1), Grad(at(b + 1), x - 1, y - 1), u), v);
}

void MultiChannelPerlin::ApplyNoise(CameraPose& pose, float deltaTime) {
  // The gain scales the clock's step, not the sampled position, so changing it mid-run alters the
  // speed without a jump.
  time_ += deltaTime * frequencyGain;
  // Each axis samples its own row of the noise plane, so the axes shake independently.
  auto sum = [&](const std::vector<NoiseChannel>& channels, float row) {
    float total = 0;
    for (const NoiseChannel& c : channels) total += c.amplitude * Perlin(time_ * c.frequency, row);
    return total * amplitudeGain;
  };
  // The rows end in .5 because on a whole row the noise is zero at every whole x.
  const engine::Vector3 shift{sum(profile.position[0], 0.5f), sum(profile.position[1], 17.5f),
                              sum(profile.position[2], 33.5f)};
  // Shift before turning: the offset follows the camera's axes as they were before this frame's
  // rotation noise.
  pose.position = pose.position + pose.rotation * shift;
  pose.rotation = pose.rotation * engine::Quaternion::Euler(sum(profile.rotation[0], 51.5f),
                                                            sum(profile.rotation[1], 69.5f),
                                                            sum(profile.rotation[2], 85.5f));
}

}  // namespace cams
