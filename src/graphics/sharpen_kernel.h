#pragma once
// Inside the sharpen shader (graphics/ only): the fixed-point kernel shared by the portable and
// the AVX2 loops, so both compute bit for bit the same result.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace sharpen_detail {

// Fixed point chosen so every step fits 16 bits (see Sharpened): loops then work on 16-bit lanes.
inline constexpr int kWeightOne = 32;      // bilinear weights in 1/32
inline constexpr int kIntensityOne = 256;  // intensity in 1/256
inline constexpr int kShift = 15;          // 1/(4 taps × 32 × 256)
inline constexpr float kMaxIntensity = 8.0f;

// One axis of the taps: the whole pixels of the offset and the bilinear weights of the near
// (offset) and far (offset + 1) pixels; nearWeight + farWeight = kWeightOne.
struct Axis {
  int whole;
  int nearWeight;
  int farWeight;
};

inline std::uint8_t Saturate(std::int16_t v) { return static_cast<std::uint8_t>(std::clamp<std::int16_t>(v, 0, 255)); }

// The sharpened value of one channel from its taps. The Laplacian is written per tap pair,
// weight × (2c − left − right), so a pair at distance 0 (the pixel itself) drops out and every
// step fits 16 bits (|pair| <= 510, |laplacian| <= 2 axes × 32 × 510 = 32640, |change| <= 8 × 255).
// SkipNearX / SkipNearY: the near pair of that axis is the pixel itself (an offset under one
// pixel), known at compile time on the fast paths.
template <bool SkipNearX = false, bool SkipNearY = false>
inline std::int16_t Sharpened(int c, int l0, int r0, int l1, int r1, int u0, int d0, int u1, int d1, const Axis& x,
                              const Axis& y, std::int16_t k) {
  auto pair = [c](int a, int b) { return static_cast<std::int16_t>(2 * c - a - b); };
  int laplacian = x.farWeight * pair(l1, r1) + y.farWeight * pair(u1, d1);
  if constexpr (!SkipNearX) laplacian += x.nearWeight * pair(l0, r0);
  if constexpr (!SkipNearY) laplacian += y.nearWeight * pair(u0, d0);
  // Rounded (laplacian × k) / 2^15: the rounding high-half multiply of 16-bit lanes.
  const auto change =
      static_cast<std::int16_t>((((static_cast<std::int16_t>(laplacian) * k) >> (kShift - 1)) + 1) >> 1);
  return static_cast<std::int16_t>(c + change);
}

// Bytes [begin, end) of a row whose taps all lie inside it: c is the row, u0/d0/u1/d1 the rows of
// the vertical taps, near/far the byte distances of the horizontal ones.
using SpanFunction = void (*)(const std::uint8_t* c, const std::uint8_t* u0, const std::uint8_t* d0,
                              const std::uint8_t* u1, const std::uint8_t* d1, std::uint8_t* out, std::ptrdiff_t begin,
                              std::ptrdiff_t end, std::ptrdiff_t near, std::ptrdiff_t far, Axis x, Axis y,
                              std::int16_t k);

// Internal linkage on purpose: each file that includes this gets its own copy, compiled with its
// own options, so the linker never swaps the vectorised loop of sharpen_shader.cpp (built -O3)
// for a copy built otherwise.
namespace {
template <bool SkipNearX, bool SkipNearY>
void PortableSpan(const std::uint8_t* __restrict c, const std::uint8_t* __restrict u0,
                  const std::uint8_t* __restrict d0, const std::uint8_t* __restrict u1,
                  const std::uint8_t* __restrict d1, std::uint8_t* __restrict out, std::ptrdiff_t begin,
                  std::ptrdiff_t end, std::ptrdiff_t near, std::ptrdiff_t far, Axis x, Axis y, std::int16_t k) {
  for (std::ptrdiff_t i = begin; i < end; ++i)
    out[i] = Saturate(Sharpened<SkipNearX, SkipNearY>(c[i], c[i - near], c[i + near], c[i - far], c[i + far], u0[i],
                                                      d0[i], u1[i], d1[i], x, y, k));
}
}  // namespace

// The vector span of that width for these axes; null where the processor lacks it or the build is
// not for x86-64 (sharpen_x86.cpp).
enum class VectorWidth { Avx512, Avx2 };
SpanFunction VectorSpan(const Axis& x, const Axis& y, VectorWidth width);

}  // namespace sharpen_detail
