#include "graphics/motion_blur_shader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "graphics/glsl_integers.h"

namespace {

constexpr int kMaxSamples = 32;
constexpr int kMaxSide = 1 << 16;  // larger frames are copied: their 16.16 taps would not fit

void Pass(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination, int rowBegin,
          int rowEnd) {
  MotionBlurRows(sheet.GetFloat("_Amount"), sheet.GetFloat("_Samples"), source, destination, rowBegin, rowEnd);
}

}  // namespace

void MotionBlurRows(float amount, float samples, const post::Image& source, post::Image& destination, int rowBegin,
                    int rowEnd) {
  if (destination.width != source.width || destination.height != source.height) return;
  const std::size_t bytes = source.RowBytes();
  if (!std::isfinite(amount) || !std::isfinite(samples) || !(amount > 0) || source.width >= kMaxSide ||
      source.height >= kMaxSide) {
    for (int y = rowBegin; y < rowEnd; ++y) std::memcpy(destination.Row(y), source.Row(y), bytes);
    return;
  }
  const int n = static_cast<int>(std::lround(std::clamp(samples, 2.0f, static_cast<float>(kMaxSamples))));
  const auto length = static_cast<std::uint32_t>(std::lround(std::min(amount, 0.5f) * 65536.0f));
  const std::uint32_t scale = (1u << 16) / static_cast<std::uint32_t>(n);
  // Tap k sits at p − t_k (p − c), t_k = length × k / (n − 1) in 1/65536, rounded to the nearest
  // pixel: p (1 − t) + c t + ½ in 16.16, whose integer part is the pixel. Its row depends on y alone
  // and its column is linear in x, so each tap walks its row by a fixed step. Every figure stays
  // below 2^32 for sides under kMaxSide.
  std::array<std::uint32_t, kMaxSamples> step{}, columnStart{}, rowStart{};
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const std::uint32_t t = length * static_cast<std::uint32_t>(k) / static_cast<std::uint32_t>(n - 1);
    step[i] = (1u << 16) - t;
    columnStart[i] = (static_cast<std::uint32_t>(source.width - 1) * t + (1u << 16)) >> 1;
    rowStart[i] = (static_cast<std::uint32_t>(source.height - 1) * t + (1u << 16)) >> 1;
  }
  std::array<const std::uint8_t*, kMaxSamples> rows{};
  std::array<std::uint32_t, kMaxSamples> column{};
  for (int y = rowBegin; y < rowEnd; ++y) {
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
      rows[k] = source.Row(static_cast<int>((rowStart[k] + static_cast<std::uint32_t>(y) * step[k]) >> 16));
      column[k] = columnStart[k];
    }
    std::uint8_t* out = destination.Row(y);
    for (int x = 0; x < source.width; ++x) {
      std::uint32_t sum0 = 0, sum1 = 0, sum2 = 0, sum3 = 0;
      for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        const std::uint8_t* p = rows[k] + (column[k] >> 16) * 4;
        column[k] += step[k];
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

namespace {

// Pass 0 on the GPU: the CPU pass's integer arithmetic step for step (texelFetch of whole pixels,
// taps in 16.16, the same rounding of the mean), in the CPU image's rows (top first), so both give
// the same bytes.
constexpr const char* kMotionBlurGlsl = R"(
uniform float _Amount;
uniform float _Samples;

void main() {
  ivec2 size = ivec2(_MainTex_Size);
  ivec2 p = ivec2(gl_FragCoord.xy);
  if (isnan(_Amount) || isinf(_Amount) || isnan(_Samples) || isinf(_Samples) || !(_Amount > 0.0) ||
      size.x >= 65536 || size.y >= 65536) {
    fragColor = texelFetch(_MainTex, p, 0);
    return;
  }
  int n = int(floor(clamp(_Samples, 2.0, 32.0) + 0.5));
  uint length = uint(floor(min(_Amount, 0.5) * 65536.0 + 0.5));
  uint y = uint(size.y - 1 - p.y);
  uvec4 sum = uvec4(0u);
  // t = length × k / (n − 1), stepped as a quotient and remainder: one division, not one a tap.
  uint gaps = uint(n - 1), quotient = Quotient(length, gaps), remainder = length - quotient * gaps;
  uint t = 0u, rest = 0u;
  for (int k = 0; k < n; ++k) {
    if (k > 0) {
      t += quotient;
      rest += remainder;
      if (rest >= gaps) {
        rest -= gaps;
        ++t;
      }
    }
    uint step = 65536u - t;
    uint column = ((uint(size.x - 1) * t + 65536u) >> 1) + uint(p.x) * step;
    uint row = ((uint(size.y - 1) * t + 65536u) >> 1) + y * step;
    sum += uvec4(texelFetch(_MainTex, ivec2(int(column >> 16), size.y - 1 - int(row >> 16)), 0) * 255.0 + 0.5);
  }
  uint scale = Quotient(65536u, uint(n));
  fragColor = vec4((sum * scale + 32768u) >> 16) / 255.0;
}
)";

}  // namespace

post::Shader MotionBlurShader() {
  static const std::string glsl = std::string(kGlslIntegers) + kMotionBlurGlsl;
  return {std::string(kMotionBlurShaderName), {&Pass}, {glsl.c_str()}};
}
