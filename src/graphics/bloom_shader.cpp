#include "graphics/bloom_shader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/glsl_integers.h"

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
// and the weight of the upper one in 1/256 (rounded half up), for bilinear sampling at pixel
// centres, clamped at both ends. The centre (i + ½) n / m − ½ is kept as the fraction
// ((2i + 1) n − m) / 2m, so the GPU pass finds the same taps in 32-bit integers.
struct Tap {
  int lower;
  std::uint32_t upper;
};
Tap TapAt(int i, int m, int n) {
  const long long numerator = (2LL * i + 1) * n - m, denominator = 2LL * m;
  if (numerator <= 0) return {0, 0};
  const long long lower = numerator / denominator;
  if (lower >= n - 1) return {n - 1, 0};
  const long long rest = numerator - lower * denominator;
  return {static_cast<int>(lower), static_cast<std::uint32_t>((rest * 256 + m) / denominator)};
}

void Add(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination, int rowBegin,
         int rowEnd) {
  const post::Image* glowImage = sheet.GetTexture("_BloomTex");
  const float intensity = sheet.GetFloat("_Intensity");
  const auto gain = std::isfinite(intensity)
                        ? static_cast<std::uint32_t>(std::lround(std::clamp(intensity, 0.0f, 8.0f) * 256))
                        : 0u;
  const std::size_t rowBytes = destination.RowBytes();
  if (gain == 0 || glowImage == nullptr || glowImage->width <= 0 || glowImage->height <= 0) {
    std::memcpy(destination.Row(rowBegin), source.Row(rowBegin), static_cast<std::size_t>(rowEnd - rowBegin) * rowBytes);
    return;
  }
  const post::Image& glowSource = *glowImage;
  const int gw = glowSource.width, gh = glowSource.height, w = destination.width;
  // Per-thread scratch, reached through plain pointers so the loops below are not reloading it.
  thread_local std::vector<Tap> acrossScratch;
  thread_local std::vector<std::uint32_t> columnScratch;  // the glow row blended down, × gain
  thread_local std::vector<std::uint8_t> glowScratch;     // one frame row's glow, saturated
  acrossScratch.resize(static_cast<std::size_t>(w));
  columnScratch.resize(static_cast<std::size_t>(gw) * 4);
  glowScratch.resize(rowBytes);
  Tap* const across = acrossScratch.data();
  std::uint32_t* const column = columnScratch.data();
  std::uint8_t* const glow = glowScratch.data();
  const std::size_t columnLanes = columnScratch.size();
  for (int x = 0; x < w; ++x) across[x] = TapAt(x, w, gw);
  for (int y = rowBegin; y < rowEnd; ++y) {
    const std::uint8_t* __restrict frame = source.Row(y);
    std::uint8_t* __restrict out = destination.Row(y);
    const Tap down = TapAt(y, destination.height, gh);
    const std::uint8_t* upper = glowSource.Row(std::min(down.lower + 1, gh - 1));
    const std::uint8_t* lower = glowSource.Row(down.lower);
    std::uint32_t any = 0;
    for (std::size_t i = 0; i < columnLanes; ++i) {
      column[i] = (lower[i] * (256 - down.upper) + upper[i] * down.upper) * gain >> 8;
      any |= column[i];
    }
    if (any == 0) {  // no glow on this row (most of a night frame)
      std::memcpy(out, frame, rowBytes);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      const Tap t = across[x];
      const std::uint32_t* a = column + static_cast<std::size_t>(t.lower) * 4;
      const std::uint32_t* b = column + static_cast<std::size_t>(std::min(t.lower + 1, gw - 1)) * 4;
      std::uint8_t* g = glow + static_cast<std::size_t>(x) * 4;
      for (int c = 0; c < 3; ++c)
        g[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (a[c] * (256 - t.upper) + b[c] * t.upper) >> 16));
      g[3] = 0;
    }
    const std::uint8_t* __restrict add = glow;
    for (std::size_t i = 0; i < rowBytes; ++i)
      out[i] = static_cast<std::uint8_t>(std::min<unsigned>(255, static_cast<unsigned>(frame[i]) + add[i]));
  }
}


// The GPU passes, each the CPU pass's integer arithmetic step for step (texelFetch of whole pixels,
// the same fixed point and rounding), so both give the same bytes. Passes 0 and 3 map GL's rows
// (bottom first) to the CPU image's (top first), where the 4×4 blocks and the glow's taps lie;
// the boxes are symmetric and need not.

// The block's 16 taps are unrolled (pixels past the frame's edge count for nothing) and the
// threshold's division uses one reciprocal, mended to the exact quotient as Quotient does.
constexpr const char* kPrefilterGlsl = R"(
uniform float _Threshold;

void main() {
  ivec2 size = ivec2(_MainTex_Size);
  int targetHeight = (size.y + 3) >> 2;
  int tx = int(gl_FragCoord.x), ty = targetHeight - 1 - int(gl_FragCoord.y);
  int t = Finite(_Threshold) ? int(floor(clamp(_Threshold, 0.0, 1.0) * 255.0 + 0.5)) : 256;
  int span = max(255 - t, 1);
  float inverse = 1.0 / float(span);
  int x0 = tx * 4, y0 = ty * 4;
  uvec3 sums = uvec3(0u);
  for (int j = 0; j < 4; ++j) {
    uvec3 row = uvec3(0u);
    int y = size.y - 1 - (y0 + j);  // the CPU's row y0 + j
    for (int i = 0; i < 4; ++i) {
      int x = x0 + i;
      uvec3 p = Bytes(_MainTex, ivec2(min(x, size.x - 1), max(y, 0))).rgb;
      int m = int(max(p.r, max(p.g, p.b)));
      int a = (m - t) << 16;
      int q = int(float(a) * inverse);
      int r = a - q * span;
      q += r < 0 ? -1 : (r >= span ? 1 : 0);
      uint keep = m > t && x < size.x && y >= 0 ? uint(q) : 0u;
      row += p * keep;
    }
    sums += row >> 16;
  }
  int count = (min(x0 + 4, size.x) - x0) * (min(y0 + 4, size.y) - y0);
  uint scale = uint(Quotient(65536, max(count, 1)));
  fragColor = vec4(vec3((sums * scale) >> 16) * kByte, 0.0);
}
)";

// Passes 1 and 2 differ in their axis only.
constexpr const char* kBoxGlsl = R"(
uniform float _Radius;

void main() {
  ivec2 size = ivec2(_MainTex_Size);
  int cap = max(1, min(size.x, size.y) / 4);
  int radius = Finite(_Radius) ? int(floor(clamp(_Radius * float(size.y), 1.0, float(cap)) + 0.5)) : 1;
  ivec2 p = ivec2(gl_FragCoord.xy), last = size - 1;
  // Both sides each step: half the trips, and the texture's per-read set-up shared by two reads.
  uvec3 sum = Bytes(_MainTex, p).rgb;
  for (int k = 1; k <= radius; ++k)
    sum += Bytes(_MainTex, min(p + k * kAxis, last)).rgb + Bytes(_MainTex, max(p - k * kAxis, ivec2(0))).rgb;
  uint scale = uint(Quotient(65536, 2 * radius + 1));
  fragColor = vec4(vec3((sum * scale) >> 16) * kByte, 0.0);
}
)";

// Pass 3 on the GPU is an addition (post::GpuAddition): the host copies the frame and adds the
// glow this computes, saturating as the CPU's sum does; the tile test tells it where the glow is.
constexpr const char* kGlowGlsl = R"(
uniform float _Intensity;
uniform sampler2D _BloomTex;
uniform vec2 _BloomTex_Size;

// The CPU pass's TapAt, from one quotient: ⌊(256 N + m) / 2m⌋ is 256 × lower + weight (N the
// numerator), except that a weight of 256 comes out as the next pixel at weight 0, which blends to
// the same bytes. The estimate is a product with 1 / 2m; it is within 1 of the quotient (below
// 2^21: 256 n), and one step of the remainder, found without overflow, mends it.
ivec2 TapAt(int i, int m, int n) {
  int numerator = (2 * i + 1) * n - m, denominator = 2 * m;
  if (numerator <= 0) return ivec2(0);
  int q = int((float(numerator) * 256.0 + float(m)) * (1.0 / float(denominator)));
  int rest = (numerator - (q >> 8) * denominator) * 256 + m - (q & 255) * denominator;
  q += rest < 0 ? -1 : (rest >= denominator ? 1 : 0);
  return q >> 8 >= n - 1 ? ivec2(n - 1, 0) : ivec2(q >> 8, q & 255);
}

uint Gain() { return Finite(_Intensity) ? uint(floor(clamp(_Intensity, 0.0, 8.0) * 256.0 + 0.5)) : 0u; }
)";

constexpr const char* kGlowPassGlsl = R"(
// One glow column at the vertical tap, × gain, as the CPU's column row.
uvec3 Column(int x, int lowerRow, int upperRow, uint weight, uint gain) {
  return ((Bytes(_BloomTex, ivec2(x, lowerRow)).rgb * (256u - weight) + Bytes(_BloomTex, ivec2(x, upperRow)).rgb * weight) *
          gain) >> 8;
}

void main() {
  ivec2 size = ivec2(_MainTex_Size), glowSize = ivec2(_BloomTex_Size);
  ivec2 p = ivec2(gl_FragCoord.xy);
  uint gain = Gain();
  if (gain == 0u || glowSize.x <= 0 || glowSize.y <= 0) {
    fragColor = vec4(0.0);
    return;
  }
  ivec2 down = TapAt(size.y - 1 - p.y, size.y, glowSize.y), across = TapAt(p.x, size.x, glowSize.x);
  int lowerRow = glowSize.y - 1 - down.x, upperRow = glowSize.y - 1 - min(down.x + 1, glowSize.y - 1);
  uvec3 a = Column(across.x, lowerRow, upperRow, uint(down.y), gain);
  uvec3 b = Column(min(across.x + 1, glowSize.x - 1), lowerRow, upperRow, uint(down.y), gain);
  uvec3 glow = min(uvec3(255u), (a * (256u - uint(across.y)) + b * uint(across.y)) >> 16);
  fragColor = vec4(vec3(glow) * kByte, 0.0);
}
)";

// Whether any glow pixel the tile's pixels tap is lit (TapAt rises with the pixel, so the taps of
// the tile's first and last pixels bound them all).
constexpr const char* kGlowTileGlsl = R"(
void main() {
  ivec2 size = ivec2(_MainTex_Size), glowSize = ivec2(_BloomTex_Size);
  if (Gain() == 0u || glowSize.x <= 0 || glowSize.y <= 0) {
    fragColor = vec4(0.0);
    return;
  }
  ivec2 first = ivec2(gl_FragCoord.xy) * kGpuTileSize, last = min(first + kGpuTileSize, size) - 1;
  int x0 = TapAt(first.x, size.x, glowSize.x).x, x1 = min(TapAt(last.x, size.x, glowSize.x).x + 1, glowSize.x - 1);
  // The glow's rows in the CPU image's order (top first), then in GL's.
  int top = TapAt(size.y - 1 - last.y, size.y, glowSize.y).x;
  int bottom = min(TapAt(size.y - 1 - first.y, size.y, glowSize.y).x + 1, glowSize.y - 1);
  uvec3 lit = uvec3(0u);
  // Two columns a step (the last one twice when their count is odd), as the box passes read.
  for (int y = glowSize.y - 1 - bottom; y <= glowSize.y - 1 - top; ++y)
    for (int x = x0; x <= x1; x += 2)
      lit |= Bytes(_BloomTex, ivec2(x, y)).rgb | Bytes(_BloomTex, ivec2(min(x + 1, x1), y)).rgb;
  fragColor = vec4(lit == uvec3(0u) ? 0.0 : 1.0, 0.0, 0.0, 0.0);
}
)";

// The GLSL of each pass, put together once.
const std::array<std::string, 5>& GpuPasses() {
  static const std::array<std::string, 5> passes = {
      std::string(kGlslIntegers) + kPrefilterGlsl,
      std::string(kGlslIntegers) + "const ivec2 kAxis = ivec2(1, 0);\n" + kBoxGlsl,
      std::string(kGlslIntegers) + "const ivec2 kAxis = ivec2(0, 1);\n" + kBoxGlsl,
      std::string(kGlslIntegers) + kGlowGlsl + kGlowPassGlsl,
      std::string(kGlslIntegers) + kGlowGlsl + kGlowTileGlsl,
  };
  return passes;
}

}  // namespace

std::pair<int, int> BloomTargetSize(int width, int height) {
  return {std::max(1, (width + kBlock - 1) / kBlock), std::max(1, (height + kBlock - 1) / kBlock)};
}

int BloomRadiusPixels(float radius, int width, int height) {
  const int cap = std::max(1, std::min(width, height) / 4);
  if (!std::isfinite(radius)) return 1;
  // Clamped before rounding: a huge radius would not fit the integer.
  return static_cast<int>(std::lround(std::clamp(radius * static_cast<float>(height), 1.0f, static_cast<float>(cap))));
}

post::Shader BloomShader() {
  const std::array<std::string, 5>& gpu = GpuPasses();
  return {std::string(kBloomShaderName),
          {&Prefilter, &Across, &Down, &Add},
          {gpu[0].c_str(), gpu[1].c_str(), gpu[2].c_str(), gpu[3].c_str()},
          {{kBloomAdd, gpu[4].c_str()}}};
}
