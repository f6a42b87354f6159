#include "graphics/bloom_shader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kBlock = 4;  // target pixels per frame pixel, each way

// 1 / n in 16.16 fixed point; a sum of n bytes times it stays below 2^24.
std::uint32_t Reciprocal(int n) { return (1u << 16) / static_cast<std::uint32_t>(n); }

int Radius(const post::PropertySheet& sheet, const post::Image& image) {
  return BloomRadiusPixels(sheet.GetFloat("_Radius"), image.width, image.height);
}

// keep[m] = 65536 × (m − t) / (255 − t) for brightness m above the threshold t, else 0.
std::array<std::uint32_t, 256> KeepTable(float threshold) {
  std::array<std::uint32_t, 256> keep{};
  if (!std::isfinite(threshold)) return keep;
  const int t = static_cast<int>(std::lround(std::clamp(threshold, 0.0f, 1.0f) * 255));
  for (int m = t + 1; m < 256; ++m) keep[static_cast<std::size_t>(m)] = static_cast<std::uint32_t>(((m - t) << 16) / (255 - t));
  return keep;
}

void Prefilter(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination, int rowBegin,
               int rowEnd) {
  const std::array<std::uint32_t, 256> keep = KeepTable(sheet.GetFloat("_Threshold"));
  const int w = source.width, h = source.height;
  thread_local std::vector<std::uint32_t> sums;
  sums.resize(static_cast<std::size_t>(destination.width) * 4);
  for (int ty = rowBegin; ty < rowEnd; ++ty) {
    std::fill(sums.begin(), sums.end(), 0);
    const int y0 = ty * kBlock, y1 = std::min(y0 + kBlock, h);
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* row = source.Row(y);
      for (int tx = 0; tx < destination.width; ++tx) {
        const int x1 = std::min((tx + 1) * kBlock, w);
        std::uint32_t r = 0, g = 0, b = 0;
        for (const std::uint8_t* p = row + tx * kBlock * 4; p < row + x1 * 4; p += 4) {
          const std::uint32_t k = keep[std::max({p[0], p[1], p[2]})];  // 0 below the threshold
          r += p[0] * k, g += p[1] * k, b += p[2] * k;
        }
        std::uint32_t* s = &sums[static_cast<std::size_t>(tx) * 4];
        s[0] += r >> 16, s[1] += g >> 16, s[2] += b >> 16;
      }
    }
    std::uint8_t* out = destination.Row(ty);
    for (int tx = 0; tx < destination.width; ++tx) {
      const int count = (std::min((tx + 1) * kBlock, w) - tx * kBlock) * (y1 - y0);
      const std::uint32_t scale = Reciprocal(std::max(count, 1));
      for (int c = 0; c < 3; ++c) out[tx * 4 + c] = static_cast<std::uint8_t>(sums[static_cast<std::size_t>(tx) * 4 + c] * scale >> 16);
      out[tx * 4 + 3] = 0;
    }
  }
}

void Across(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination, int rowBegin,
            int rowEnd) {
  const int w = source.width;
  const int radius = Radius(sheet, source);
  const std::uint32_t scale = Reciprocal(2 * radius + 1);
  for (int y = rowBegin; y < rowEnd; ++y) {
    const std::uint8_t* in = source.Row(y);
    std::uint8_t* out = destination.Row(y);
    auto at = [&](int x, int c) -> std::uint32_t { return in[std::clamp(x, 0, w - 1) * 4 + c]; };
    std::uint32_t sum[3] = {0, 0, 0};
    for (int k = -radius; k <= radius; ++k)
      for (int c = 0; c < 3; ++c) sum[c] += at(k, c);
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        out[x * 4 + c] = static_cast<std::uint8_t>(sum[c] * scale >> 16);
        sum[c] += at(x + radius + 1, c) - at(x - radius, c);
      }
      out[x * 4 + 3] = 0;
    }
  }
}

void Down(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination, int rowBegin,
          int rowEnd) {
  const int h = source.height;
  const std::size_t lanes = source.RowBytes();
  const int radius = Radius(sheet, source);
  const std::uint32_t scale = Reciprocal(2 * radius + 1);
  thread_local std::vector<std::uint32_t> sums;
  sums.assign(lanes, 0);
  auto row = [&](int y) { return source.Row(std::clamp(y, 0, h - 1)); };
  for (int k = -radius; k <= radius; ++k) {
    const std::uint8_t* r = row(rowBegin + k);
    for (std::size_t i = 0; i < lanes; ++i) sums[i] += r[i];
  }
  for (int y = rowBegin; y < rowEnd; ++y) {
    std::uint8_t* out = destination.Row(y);
    for (std::size_t i = 0; i < lanes; ++i) out[i] = static_cast<std::uint8_t>(sums[i] * scale >> 16);
    const std::uint8_t* in = row(y + radius + 1);
    const std::uint8_t* gone = row(y - radius);
    for (std::size_t i = 0; i < lanes; ++i) sums[i] += static_cast<std::uint32_t>(in[i]) - gone[i];
  }
}

// Where frame pixel i falls on a glow axis of n pixels (of the frame's m): the lower glow pixel
// and the weight of the upper one in 1/256, for bilinear sampling at pixel centres.
struct Tap {
  int lower;
  std::uint32_t upper;
};
Tap TapAt(int i, int m, int n) {
  const double at = (i + 0.5) * n / m - 0.5;
  const double clamped = std::clamp(at, 0.0, static_cast<double>(n - 1));
  const int lower = std::min(static_cast<int>(clamped), n - 1);
  return {lower, static_cast<std::uint32_t>(std::lround((clamped - lower) * 256))};
}

void Add(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination, int rowBegin,
         int rowEnd) {
  const float intensity = sheet.GetFloat("_Intensity");
  if (!std::isfinite(intensity)) return;
  const auto gain = static_cast<std::uint32_t>(std::lround(std::clamp(intensity, 0.0f, 8.0f) * 256));
  if (gain == 0 || source.width <= 0 || source.height <= 0) return;
  const int gw = source.width, gh = source.height, w = destination.width;
  // Per-thread scratch, reached through plain pointers so the loops below are not reloading it.
  thread_local std::vector<Tap> acrossScratch;
  thread_local std::vector<std::uint32_t> columnScratch;  // the glow row blended down, × gain
  thread_local std::vector<std::uint8_t> glowScratch;     // one frame row's glow, saturated
  acrossScratch.resize(static_cast<std::size_t>(w));
  columnScratch.resize(static_cast<std::size_t>(gw) * 4);
  glowScratch.resize(destination.RowBytes());
  Tap* const across = acrossScratch.data();
  std::uint32_t* const column = columnScratch.data();
  std::uint8_t* const glow = glowScratch.data();
  const std::size_t columnLanes = columnScratch.size(), rowBytes = glowScratch.size();
  for (int x = 0; x < w; ++x) across[x] = TapAt(x, w, gw);
  for (int y = rowBegin; y < rowEnd; ++y) {
    const Tap down = TapAt(y, destination.height, gh);
    const std::uint8_t* upper = source.Row(std::min(down.lower + 1, gh - 1));
    const std::uint8_t* lower = source.Row(down.lower);
    std::uint32_t any = 0;
    for (std::size_t i = 0; i < columnLanes; ++i) {
      column[i] = (lower[i] * (256 - down.upper) + upper[i] * down.upper) * gain >> 8;
      any |= column[i];
    }
    if (any == 0) continue;  // no glow on this row (most of a night frame)
    for (int x = 0; x < w; ++x) {
      const Tap t = across[x];
      const std::uint32_t* a = column + static_cast<std::size_t>(t.lower) * 4;
      const std::uint32_t* b = column + static_cast<std::size_t>(std::min(t.lower + 1, gw - 1)) * 4;
      std::uint8_t* g = glow + static_cast<std::size_t>(x) * 4;
      for (int c = 0; c < 3; ++c)
        g[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (a[c] * (256 - t.upper) + b[c] * t.upper) >> 16));
      g[3] = 0;
    }
    std::uint8_t* __restrict frame = destination.Row(y);
    const std::uint8_t* __restrict add = glow;
    for (std::size_t i = 0; i < rowBytes; ++i)
      frame[i] = static_cast<std::uint8_t>(std::min<unsigned>(255, static_cast<unsigned>(frame[i]) + add[i]));
  }
}

}  // namespace

std::pair<int, int> BloomTargetSize(int width, int height) {
  return {std::max(1, (width + kBlock - 1) / kBlock), std::max(1, (height + kBlock - 1) / kBlock)};
}

int BloomRadiusPixels(float radius, int width, int height) {
  const int cap = std::max(1, std::min(width, height) / 4);
  if (!std::isfinite(radius)) return 1;
  return std::clamp(static_cast<int>(std::lround(radius * static_cast<float>(height))), 1, cap);
}

post::Shader BloomShader() { return {std::string(kBloomShaderName), {&Prefilter, &Across, &Down, &Add}}; }
