#include "graphics/bloom_shader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kChannels = 3;  // r, g, b blur; alpha is written opaque in the glow and kept in pass 2

// 1 / (2R + 1) in 16.16 fixed point: sums of at most 255 × (2R + 1) stay below 2^24 after it.
std::uint32_t BoxScale(int radius) { return (1u << 16) / static_cast<std::uint32_t>(2 * radius + 1); }

int Radius(const post::PropertySheet& sheet, const post::Image& image) {
  return BloomRadiusPixels(sheet.GetFloat("_Radius"), image.width, image.height);
}

void PrefilterAcross(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination,
                     int rowBegin, int rowEnd) {
  const float threshold = sheet.GetFloat("_Threshold");
  // 0..255 scale; a non-finite threshold keeps nothing (above any brightness).
  const int t = std::isfinite(threshold) ? static_cast<int>(std::lround(std::clamp(threshold, 0.0f, 1.0f) * 255)) : 256;
  const int w = source.width;
  const int radius = Radius(sheet, source);
  const std::uint32_t scale = BoxScale(radius);
  thread_local std::vector<std::uint16_t> bright;
  bright.resize(static_cast<std::size_t>(w) * kChannels);
  for (int y = rowBegin; y < rowEnd; ++y) {
    const std::uint8_t* in = source.Row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = in + static_cast<std::ptrdiff_t>(x) * 4;
      const int m = std::max({p[0], p[1], p[2]});
      std::uint16_t* b = &bright[static_cast<std::size_t>(x) * kChannels];
      if (m <= t) {
        b[0] = b[1] = b[2] = 0;
        continue;
      }
      for (int c = 0; c < kChannels; ++c) b[c] = static_cast<std::uint16_t>(p[c] * (m - t) / m);
    }
    std::uint8_t* out = destination.Row(y);
    std::uint32_t sum[kChannels] = {0, 0, 0};
    auto at = [&](int x, int c) { return bright[static_cast<std::size_t>(std::clamp(x, 0, w - 1)) * kChannels + c]; };
    for (int k = -radius; k <= radius; ++k)
      for (int c = 0; c < kChannels; ++c) sum[c] += at(k, c);
    for (int x = 0; x < w; ++x) {
      std::uint8_t* o = out + static_cast<std::ptrdiff_t>(x) * 4;
      for (int c = 0; c < kChannels; ++c) {
        o[c] = static_cast<std::uint8_t>((sum[c] * scale) >> 16);
        sum[c] += at(x + radius + 1, c);
        sum[c] -= at(x - radius, c);
      }
      o[3] = 255;
    }
  }
}

void Down(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination, int rowBegin,
          int rowEnd) {
  const int w = source.width, h = source.height;
  const int radius = Radius(sheet, source);
  const std::uint32_t scale = BoxScale(radius);
  thread_local std::vector<std::uint32_t> sums;
  sums.assign(static_cast<std::size_t>(w) * kChannels, 0);
  auto add = [&](int y, int sign) {
    const std::uint8_t* row = source.Row(std::clamp(y, 0, h - 1));
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < kChannels; ++c)
        sums[static_cast<std::size_t>(x) * kChannels + c] += static_cast<std::uint32_t>(sign * row[x * 4 + c]);
  };
  for (int k = -radius; k <= radius; ++k) add(rowBegin + k, 1);
  for (int y = rowBegin; y < rowEnd; ++y) {
    std::uint8_t* out = destination.Row(y);
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < kChannels; ++c)
        out[x * 4 + c] = static_cast<std::uint8_t>((sums[static_cast<std::size_t>(x) * kChannels + c] * scale) >> 16);
      out[x * 4 + 3] = 255;
    }
    add(y + radius + 1, 1);
    add(y - radius, -1);
  }
}

void Add(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination, int rowBegin,
         int rowEnd) {
  const float intensity = sheet.GetFloat("_Intensity");
  if (!std::isfinite(intensity)) return;
  const auto gain = static_cast<std::uint32_t>(std::lround(std::clamp(intensity, 0.0f, 8.0f) * 256));
  if (gain == 0) return;
  const std::size_t bytes = source.RowBytes();
  for (int y = rowBegin; y < rowEnd; ++y) {
    const std::uint8_t* glow = source.Row(y);
    std::uint8_t* frame = destination.Row(y);
    for (std::size_t i = 0; i < bytes; i += 4)
      for (std::size_t c = 0; c < kChannels; ++c)
        frame[i + c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, frame[i + c] + ((glow[i + c] * gain) >> 8)));
  }
}

}  // namespace

int BloomRadiusPixels(float radius, int width, int height) {
  const int cap = std::max(1, std::min(width, height) / 4);
  if (!std::isfinite(radius)) return 1;
  return std::clamp(static_cast<int>(std::lround(radius * static_cast<float>(height))), 1, cap);
}

post::Shader BloomShader() { return {std::string(kBloomShaderName), {&PrefilterAcross, &Down, &Add}}; }
