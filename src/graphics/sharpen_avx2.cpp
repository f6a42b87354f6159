// The sharpen shader's interior loop in AVX2: 32 bytes an iteration on 16-bit lanes, the same
// fixed-point steps as sharpen_detail::Sharpened (pmulhrsw is its rounding multiply, packus its
// saturation), so the result is bit for bit the portable one. The last bytes of a span that do
// not fill a vector go through the portable kernel.
#include "graphics/sharpen_kernel.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

// The whole loop, lambdas included, is compiled for AVX2; it only runs where the processor has it.
#pragma GCC push_options
#pragma GCC target("avx2")

namespace sharpen_detail {
namespace {

inline __m256i Widen(const std::uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// 2c − a − b on sixteen lanes.
inline __m256i Pair(__m256i twice, const std::uint8_t* a, const std::uint8_t* b) {
  return _mm256_sub_epi16(twice, _mm256_add_epi16(Widen(a), Widen(b)));
}

struct Weights {
  __m256i xNear, xFar, yNear, yFar, strength;
};

// Sixteen bytes from j, as sixteen 16-bit results before saturation.
template <bool SkipNearX, bool SkipNearY>
inline __m256i Half(const std::uint8_t* c, const std::uint8_t* u0, const std::uint8_t* d0, const std::uint8_t* u1,
                    const std::uint8_t* d1, std::ptrdiff_t j, std::ptrdiff_t near, std::ptrdiff_t far,
                    const Weights& w) {
  const __m256i centre = Widen(c + j);
  const __m256i twice = _mm256_add_epi16(centre, centre);
  __m256i laplacian = _mm256_add_epi16(_mm256_mullo_epi16(w.xFar, Pair(twice, c + j - far, c + j + far)),
                                       _mm256_mullo_epi16(w.yFar, Pair(twice, u1 + j, d1 + j)));
  if constexpr (!SkipNearX)
    laplacian = _mm256_add_epi16(laplacian, _mm256_mullo_epi16(w.xNear, Pair(twice, c + j - near, c + j + near)));
  if constexpr (!SkipNearY)
    laplacian = _mm256_add_epi16(laplacian, _mm256_mullo_epi16(w.yNear, Pair(twice, u0 + j, d0 + j)));
  return _mm256_add_epi16(centre, _mm256_mulhrs_epi16(laplacian, w.strength));
}

template <bool SkipNearX, bool SkipNearY>
void Avx2SpanOf(const std::uint8_t* c, const std::uint8_t* u0, const std::uint8_t* d0, const std::uint8_t* u1,
                const std::uint8_t* d1, std::uint8_t* out, std::ptrdiff_t begin, std::ptrdiff_t end,
                std::ptrdiff_t near, std::ptrdiff_t far, Axis x, Axis y, std::int16_t k) {
  const Weights w{_mm256_set1_epi16(static_cast<short>(x.nearWeight)), _mm256_set1_epi16(static_cast<short>(x.farWeight)),
                  _mm256_set1_epi16(static_cast<short>(y.nearWeight)), _mm256_set1_epi16(static_cast<short>(y.farWeight)),
                  _mm256_set1_epi16(k)};
  std::ptrdiff_t i = begin;
  for (; i + 32 <= end; i += 32) {
    const __m256i low = Half<SkipNearX, SkipNearY>(c, u0, d0, u1, d1, i, near, far, w);
    const __m256i high = Half<SkipNearX, SkipNearY>(c, u0, d0, u1, d1, i + 16, near, far, w);
    // packus saturates and interleaves the 128-bit halves; the permute puts the bytes in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
  }
  PortableSpan<SkipNearX, SkipNearY>(c, u0, d0, u1, d1, out, i, end, near, far, x, y, k);
}

}  // namespace
}  // namespace sharpen_detail

#pragma GCC pop_options

namespace sharpen_detail {

SpanFunction Avx2Span(const Axis& x, const Axis& y) {
  static const bool supported = __builtin_cpu_supports("avx2");
  if (!supported) return nullptr;
  if (x.whole == 0) return y.whole == 0 ? &Avx2SpanOf<true, true> : &Avx2SpanOf<true, false>;
  return y.whole == 0 ? &Avx2SpanOf<false, true> : &Avx2SpanOf<false, false>;
}

}  // namespace sharpen_detail

#else

namespace sharpen_detail {
SpanFunction Avx2Span(const Axis&, const Axis&) { return nullptr; }
}  // namespace sharpen_detail

#endif
