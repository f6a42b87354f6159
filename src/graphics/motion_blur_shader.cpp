#include "graphics/motion_blur_shader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kMaxSamples = 32;
constexpr int kMaxWidth = 1 << 16;  // wider frames are copied: their 16.16 columns would not fit

void Pass(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination, int rowBegin,
          int rowEnd) {
  MotionBlurRows(sheet.GetFloat("_Amount"), sheet.GetFloat("_Samples"), source, destination, rowBegin, rowEnd);
}

}  // namespace

void MotionBlurRows(float amount, float samples, const post::Image& source, post::Image& destination, int rowBegin,
                    int rowEnd) {
  if (destination.width != source.width || destination.height != source.height) return;
  const std::size_t bytes = source.RowBytes();
  if (!std::isfinite(amount) || !std::isfinite(samples) || !(amount > 0) || source.width >= kMaxWidth) {
    for (int y = rowBegin; y < rowEnd; ++y) std::memcpy(destination.Row(y), source.Row(y), bytes);
    return;
  }
  const int n = std::clamp(static_cast<int>(std::lround(samples)), 2, kMaxSamples);
  const double length = std::min(static_cast<double>(amount), 0.5);
  const double cx = (source.width - 1) * 0.5, cy = (source.height - 1) * 0.5;
  const std::uint32_t scale = (1u << 16) / static_cast<std::uint32_t>(n);
  // Tap k sits at p − t_k (p − c), t_k = length × k / (n − 1): its row depends on y alone and its
  // column is linear in x, so each tap walks its row in 16.16 fixed point.
  std::array<const std::uint8_t*, kMaxSamples> rows{};
  std::array<std::uint32_t, kMaxSamples> column{}, step{};
  for (int y = rowBegin; y < rowEnd; ++y) {
    for (int k = 0; k < n; ++k) {
      const double t = length * k / (n - 1);
      const double sy = y - t * (y - cy);
      rows[static_cast<std::size_t>(k)] = source.Row(static_cast<int>(std::floor(sy + 0.5)));
      // column at x: x (1 − t) + cx t; + 0.5 so that the integer part rounds to nearest. In 16.16
      // it stays below width × 2^16, which 32 bits hold for any width under kMaxWidth.
      column[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(std::llround((cx * t + 0.5) * 65536.0));
      step[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(std::llround((1.0 - t) * 65536.0));
    }
    std::uint8_t* out = destination.Row(y);
    for (int x = 0; x < source.width; ++x) {
      std::uint32_t sum0 = 0, sum1 = 0, sum2 = 0, sum3 = 0;
      for (int k = 0; k < n; ++k) {
        const std::uint8_t* p = rows[static_cast<std::size_t>(k)] + (column[static_cast<std::size_t>(k)] >> 16) * 4;
        column[static_cast<std::size_t>(k)] += step[static_cast<std::size_t>(k)];
        sum0 += p[0], sum1 += p[1], sum2 += p[2], sum3 += p[3];
      }
      std::uint8_t* o = out + static_cast<std::size_t>(x) * 4;
      o[0] = static_cast<std::uint8_t>((sum0 * scale + (1u << 15)) >> 16);
      o[1] = static_cast<std::uint8_t>((sum1 * scale + (1u << 15)) >> 16);
      o[2] = static_cast<std::uint8_t>((sum2 * scale + (1u << 15)) >> 16);
      o[3] = static_cast<std::uint8_t>((sum3 * scale + (1u << 15)) >> 16);
    }
  }
}

post::Shader MotionBlurShader() { return {std::string(kMotionBlurShaderName), {&Pass}}; }
