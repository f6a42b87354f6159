/*
 * Sharpens an RGBA8 image by adding to each channel a scaled difference between the pixel and its
 * neighbours left, right, above and below. SharpenRows turns the floats into fixed-point weights
 * once, picks a span function for them, then handles each row as left edge, interior and right
 * edge. The edge code, the portable and vector spans and the GLSL text must keep the same
 * arithmetic, since they are meant to give the same bytes. A change to a rounding step or constant
 * therefore has to be made in all of them.
 */
#include "graphics/sharpen_shader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/sharpen_kernel.h"

namespace {

using sharpen_detail::Axis;
using sharpen_detail::kIntensityOne;
using sharpen_detail::kMaxIntensity;
using sharpen_detail::kWeightOne;
using sharpen_detail::PortableSpan;
using sharpen_detail::Saturate;
using sharpen_detail::Sharpened;
using sharpen_detail::SpanFunction;

// Splits the offset, a fraction of the image side, into whole pixels and a weight in 1/32. Size
// 0.0008 on 1920 pixels is 1.536 pixels: whole 1, far weight 17 (0.536 × 32 = 17.15), near weight
// 15. A fraction that rounds up to 32 leaves near at 0, so the sum stays 32. The cap at extent
// bounds the conversion to int.
Axis MakeAxis(float size, int extent) {
  const double pixels = std::min(std::fabs(static_cast<double>(size)) * extent, static_cast<double>(extent));
  const int whole = static_cast<int>(std::floor(pixels));
  const int far = static_cast<int>(std::lround((pixels - whole) * kWeightOne));
  return {whole, kWeightOne - far, far};
}

SpanFunction PickSpan(const Axis& x, const Axis& y, SharpenKernel kernel) {
  using sharpen_detail::VectorSpan;
  using sharpen_detail::VectorWidth;
  SpanFunction vector = nullptr;
  if (kernel == SharpenKernel::Fastest) {
    vector = VectorSpan(x, y, VectorWidth::Avx512);
    if (vector == nullptr) vector = VectorSpan(x, y, VectorWidth::Avx2);
  } else if (kernel == SharpenKernel::Avx512) {
    vector = VectorSpan(x, y, VectorWidth::Avx512);
  } else if (kernel == SharpenKernel::Avx2) {
    vector = VectorSpan(x, y, VectorWidth::Avx2);
  }
  // A null vector span, whether unavailable or not asked for, falls through to the portable loop.
  // With whole 0 the near taps are the pixel itself and their pair is 2c − c − c = 0, so skipping
  // it changes no result.
  if (vector != nullptr) return vector;
  if (x.whole == 0) return y.whole == 0 ? &PortableSpan<true, true> : &PortableSpan<true, false>;
  return y.whole == 0 ? &PortableSpan<false, true> : &PortableSpan<false, false>;
}

}  // namespace

bool SharpenKernelAvailable(SharpenKernel kernel) {
  // The axes only choose between variants of a span, so one arbitrary valid pair is enough to ask
  // whether the width exists.
  const Axis any{0, kWeightOne, 0};
  switch (kernel) {
    case SharpenKernel::Avx512:
      return sharpen_detail::VectorSpan(any, any, sharpen_detail::VectorWidth::Avx512) != nullptr;
    case SharpenKernel::Avx2:
      return sharpen_detail::VectorSpan(any, any, sharpen_detail::VectorWidth::Avx2) != nullptr;
    case SharpenKernel::Fastest:
    case SharpenKernel::Portable:
      return true;
  }
  return false;
}

void SharpenRows(float size, float intensity, const post::Image& source, post::Image& destination, int rowBegin,
                 int rowEnd, SharpenKernel kernel) {
  const int w = source.width, h = source.height;
  rowBegin = std::max(rowBegin, 0);
  rowEnd = std::min(rowEnd, h);
  if (w <= 0 || rowEnd <= rowBegin) return;
  // The draw gives both images one size; a caller that does not gets nothing rather than a write
  // past the destination.
  if (destination.width != w || destination.height != h) return;
  // NaN or infinity would make the integer conversions below meaningless, so the band is copied as
  // it is. The single memcpy relies on rows lying back to back in both images.
  if (!std::isfinite(size) || !std::isfinite(intensity)) {
    std::memcpy(destination.Row(rowBegin), source.Row(rowBegin),
                static_cast<std::size_t>(rowEnd - rowBegin) * source.RowBytes());
    return;
  }
  const Axis ax = MakeAxis(size, w), ay = MakeAxis(size, h);
  // At most 8 × 256 = 2048, which fits 16 bits. With intensity 2, k is 512: a pixel of 110 whose
  // taps are all 100 has pairs of 20, a Laplacian of 2 × 32 × 20 = 1280 and a change of 1280 × 512
  // / 32768 = 20, giving 130.
  const auto k =
      static_cast<std::int16_t>(std::lround(std::clamp(intensity, 0.0f, kMaxIntensity) * kIntensityOne));
  const SpanFunction interior = PickSpan(ax, ay, kernel);
  auto clampX = [w](int x) { return std::clamp(x, 0, w - 1); };
  auto clampY = [h](int y) { return std::clamp(y, 0, h - 1); };

  // Columns whose horizontal taps all fall inside the image take the fast path.
  const int interiorBegin = std::min(ax.whole + 1, w);
  // The farthest taps are whole + 1 pixels away, so width 1920 with whole 1 gives columns 2 to
  // 1917. In an image too narrow for that the range is empty, never reversed, and edgePixel does
  // the whole row.
  const int interiorEnd = std::max(w - ax.whole - 1, interiorBegin);
  // Distances are in bytes, four to a pixel, so a tap meets the same channel of its neighbour.
  const std::ptrdiff_t near = static_cast<std::ptrdiff_t>(ax.whole) * 4;
  const std::ptrdiff_t far = near + 4;

  for (int y = rowBegin; y < rowEnd; ++y) {
    const std::uint8_t* c = source.Row(y);
    // Clamping repeats the top or bottom row beyond the image. These rows may lie outside the
    // band, so source and destination must not share storage: a tap could otherwise read an
    // already sharpened row.
    const std::uint8_t* u0 = source.Row(clampY(y - ay.whole));
    const std::uint8_t* d0 = source.Row(clampY(y + ay.whole));
    const std::uint8_t* u1 = source.Row(clampY(y - ay.whole - 1));
    const std::uint8_t* d1 = source.Row(clampY(y + ay.whole + 1));
    std::uint8_t* out = destination.Row(y);

    // Clamps each column, so the border pixel repeats sideways. It keeps the near pairs even when
    // whole is 0; they come to zero there, matching the interior spans.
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
    // Begin and end are byte offsets too; the spans do no clamping, so they may only be given
    // interior columns.
    interior(c, u0, d0, u1, d1, out, static_cast<std::ptrdiff_t>(interiorBegin) * 4,
                 static_cast<std::ptrdiff_t>(interiorEnd) * 4, near, far, ax, ay, k);
    for (int x = std::max(interiorEnd, interiorBegin); x < w; ++x) edgePixel(x);
  }
}

void SharpenPass(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination,
                 int rowBegin, int rowEnd) {
  SharpenRows(sheet.GetFloat("_Size"), sheet.GetFloat("_Inten"), source, destination, rowBegin, rowEnd);
}

namespace {

// Pass 0 on the GPU: the CPU pass's integer arithmetic step for step (texelFetch of whole pixels,
// weights in 1/32, intensity in 1/256, the same rounding), so both give the same bytes. The tap
// pairs are symmetric, so the texture's rows running bottom to top changes nothing.
constexpr const char* kSharpenGlsl = R"(
uniform float _Size;
uniform float _Inten;

ivec4 Tap(ivec2 p, ivec2 size) {
  return ivec4(texelFetch(_MainTex, clamp(p, ivec2(0), size - 1), 0) * 255.0 + 0.5);
}

// Whole pixels of the offset along an axis of extent pixels, and the far tap's weight in 1/32.
ivec2 Axis(int extent) {
  float pixels = min(abs(_Size) * float(extent), float(extent));
  float whole = floor(pixels);
  return ivec2(int(whole), int(floor((pixels - whole) * 32.0 + 0.5)));
}

void main() {
  ivec2 size = ivec2(_MainTex_Size);
  ivec2 p = ivec2(gl_FragCoord.xy);
  if (isnan(_Size) || isinf(_Size) || isnan(_Inten) || isinf(_Inten)) {
    fragColor = texelFetch(_MainTex, p, 0);
    return;
  }
  ivec2 ax = Axis(size.x), ay = Axis(size.y);
  int k = int(floor(clamp(_Inten, 0.0, 8.0) * 256.0 + 0.5));
  ivec4 c = Tap(p, size);
  ivec2 nx = ivec2(ax.x, 0), fx = ivec2(ax.x + 1, 0), ny = ivec2(0, ay.x), fy = ivec2(0, ay.x + 1);
  ivec4 laplacian = (32 - ax.y) * (2 * c - Tap(p - nx, size) - Tap(p + nx, size)) +
                    ax.y * (2 * c - Tap(p - fx, size) - Tap(p + fx, size)) +
                    (32 - ay.y) * (2 * c - Tap(p - ny, size) - Tap(p + ny, size)) +
                    ay.y * (2 * c - Tap(p - fy, size) - Tap(p + fy, size));
  ivec4 change = (((laplacian * k) >> 14) + 1) >> 1;
  fragColor = vec4(clamp(c + change, 0, 255)) / 255.0;
}
)";

}  // namespace

// The CPU function and the GLSL text share index 0, the pass number the renderer draws with.
post::Shader SharpenShader() { return {std::string(kSharpenShaderName), {&SharpenPass}, {kSharpenGlsl}}; }
