#include "graphics/sharpen_shader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Fixed point chosen so the Laplacian fits 16 bits (4 × 32 × 255 = 32640) and the whole sum fits
// 32 bits with room: the loop then vectorises to wide integer lanes.
constexpr int kWeightOne = 32;      // bilinear weights in 1/32
constexpr int kIntensityOne = 256;  // intensity in 1/256
constexpr int kShift = 15;          // 1/(4 taps × 32 × 256)
constexpr float kMaxIntensity = 8.0f;

// One axis of the taps: the whole pixels of the offset and the bilinear weights of the near
// (offset) and far (offset + 1) pixels.
struct Axis {
  int whole;
  int nearWeight;
  int farWeight;
};

Axis MakeAxis(float size, int extent) {
  const double pixels = std::min(std::fabs(static_cast<double>(size)) * extent, static_cast<double>(extent));
  const int whole = static_cast<int>(std::floor(pixels));
  const int far = static_cast<int>(std::lround((pixels - whole) * kWeightOne));
  return {whole, kWeightOne - far, far};
}

inline std::uint8_t Saturate(std::int16_t v) {
  return static_cast<std::uint8_t>(std::clamp<std::int16_t>(v, 0, 255));
}

// The Laplacian term in 1/(4·256) units, for one channel of one pixel from its taps.
// Every step fits 16 bits (|laplacian| <= 4 x 32 x 255, |change| <= 8 x 255), which the
// vectoriser uses to work on 16-bit lanes.
inline std::int16_t Sharpened(int c, int l0, int r0, int l1, int r1, int u0, int d0, int u1, int d1, const Axis& x,
                     const Axis& y, int k) {
  const auto laplacian = static_cast<std::int16_t>(4 * kWeightOne * c - x.nearWeight * (l0 + r0) -
                                                   x.farWeight * (l1 + r1) - y.nearWeight * (u0 + d0) -
                                                   y.farWeight * (u1 + d1));
  // Rounded (laplacian × k) / 2^15, written in the form compilers map to one rounding
  // high-half multiply of 16-bit lanes.
  const auto change = static_cast<std::int16_t>((((laplacian * static_cast<std::int16_t>(k)) >> (kShift - 1)) + 1) >> 1);
  return static_cast<std::int16_t>(c + change);
}

// The columns whose taps all lie inside the row: every tap is a fixed distance from the pixel.
// Kept apart from the edge handling and free of aliasing so the compiler vectorises it.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void InteriorSpan(const std::uint8_t* __restrict c, const std::uint8_t* __restrict u0,
                  const std::uint8_t* __restrict d0, const std::uint8_t* __restrict u1,
                  const std::uint8_t* __restrict d1, std::uint8_t* __restrict out, std::ptrdiff_t begin,
                  std::ptrdiff_t end, std::ptrdiff_t near, std::ptrdiff_t far, Axis x, Axis y, int k) {
  for (std::ptrdiff_t i = begin; i < end; ++i)
    out[i] = Saturate(Sharpened(c[i], c[i - near], c[i + near], c[i - far], c[i + far], u0[i], d0[i], u1[i], d1[i],
                                x, y, k));
}

}  // namespace

void SharpenRows(float size, float intensity, const post::Image& source, post::Image& destination, int rowBegin,
                 int rowEnd) {
  const int w = source.width, h = source.height;
  rowBegin = std::max(rowBegin, 0);
  rowEnd = std::min(rowEnd, h);
  if (w <= 0 || rowEnd <= rowBegin) return;
  if (!std::isfinite(size) || !std::isfinite(intensity)) {
    std::memcpy(destination.Row(rowBegin), source.Row(rowBegin),
                static_cast<std::size_t>(rowEnd - rowBegin) * source.RowBytes());
    return;
  }
  const Axis ax = MakeAxis(size, w), ay = MakeAxis(size, h);
  const int k = static_cast<int>(std::lround(std::clamp(intensity, 0.0f, kMaxIntensity) * kIntensityOne));
  auto clampX = [w](int x) { return std::clamp(x, 0, w - 1); };
  auto clampY = [h](int y) { return std::clamp(y, 0, h - 1); };

  // Columns whose horizontal taps all fall inside the image take the fast path.
  const int interiorBegin = std::min(ax.whole + 1, w);
  const int interiorEnd = std::max(w - ax.whole - 1, interiorBegin);
  const std::ptrdiff_t near = static_cast<std::ptrdiff_t>(ax.whole) * 4;
  const std::ptrdiff_t far = near + 4;

  for (int y = rowBegin; y < rowEnd; ++y) {
    const std::uint8_t* c = source.Row(y);
    const std::uint8_t* u0 = source.Row(clampY(y - ay.whole));
    const std::uint8_t* d0 = source.Row(clampY(y + ay.whole));
    const std::uint8_t* u1 = source.Row(clampY(y - ay.whole - 1));
    const std::uint8_t* d1 = source.Row(clampY(y + ay.whole + 1));
    std::uint8_t* out = destination.Row(y);

    auto edgePixel = [&](int x) {
      const std::size_t at = static_cast<std::size_t>(x) * 4;
      const std::size_t l0 = static_cast<std::size_t>(clampX(x - ax.whole)) * 4;
      const std::size_t r0 = static_cast<std::size_t>(clampX(x + ax.whole)) * 4;
      const std::size_t l1 = static_cast<std::size_t>(clampX(x - ax.whole - 1)) * 4;
      const std::size_t r1 = static_cast<std::size_t>(clampX(x + ax.whole + 1)) * 4;
      for (std::size_t ch = 0; ch < 4; ++ch)
        out[at + ch] = Saturate(Sharpened(c[at + ch], c[l0 + ch], c[r0 + ch], c[l1 + ch], c[r1 + ch], u0[at + ch],
                                          d0[at + ch], u1[at + ch], d1[at + ch], ax, ay, k));
    };
    for (int x = 0; x < interiorBegin; ++x) edgePixel(x);
    InteriorSpan(c, u0, d0, u1, d1, out, static_cast<std::ptrdiff_t>(interiorBegin) * 4,
                 static_cast<std::ptrdiff_t>(interiorEnd) * 4, near, far, ax, ay, k);
    for (int x = std::max(interiorEnd, interiorBegin); x < w; ++x) edgePixel(x);
  }
}

void SharpenPass(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination,
                 int rowBegin, int rowEnd) {
  SharpenRows(sheet.GetFloat("_Size"), sheet.GetFloat("_Inten"), source, destination, rowBegin, rowEnd);
}

post::Shader SharpenShader() { return {std::string(kSharpenShaderName), {&SharpenPass}}; }
