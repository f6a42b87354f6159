// The sharpen shader's interior loop for x86 vector units: AVX-512BW (64 bytes an iteration) or
// AVX2 (32), on 16-bit lanes, the same fixed-point steps as sharpen_detail::Sharpened (pmulhrsw is
// its rounding multiply, packus its saturation), so the result is bit for bit the portable one.
// The last bytes of a span that do not fill a vector go through the portable kernel.
#include "graphics/sharpen_kernel.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

// Each region below is compiled for its vector unit and only runs where VectorSpan found the
// processor has it. The portable kernel it falls back to for tails is defined before the regions,
// so its own code stays free of those instructions.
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

#pragma GCC push_options
#pragma GCC target("avx512bw")

namespace sharpen_detail {
namespace {

inline __m512i Widen512(const std::uint8_t* p) {
  return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

inline __m512i Pair512(__m512i twice, const std::uint8_t* a, const std::uint8_t* b) {
  return _mm512_sub_epi16(twice, _mm512_add_epi16(Widen512(a), Widen512(b)));
}

struct Weights512 {
  __m512i xNear, xFar, yNear, yFar, strength;
};

// Thirty-two bytes from j, as thirty-two 16-bit results before saturation.
template <bool SkipNearX, bool SkipNearY>
inline __m512i Half512(const std::uint8_t* c, const std::uint8_t* u0, const std::uint8_t* d0, const std::uint8_t* u1,
                       const std::uint8_t* d1, std::ptrdiff_t j, std::ptrdiff_t near, std::ptrdiff_t far,
                       const Weights512& w) {
  const __m512i centre = Widen512(c + j);
  const __m512i twice = _mm512_add_epi16(centre, centre);
  __m512i laplacian = _mm512_add_epi16(_mm512_mullo_epi16(w.xFar, Pair512(twice, c + j - far, c + j + far)),
                                       _mm512_mullo_epi16(w.yFar, Pair512(twice, u1 + j, d1 + j)));
  if constexpr (!SkipNearX)
    laplacian = _mm512_add_epi16(laplacian, _mm512_mullo_epi16(w.xNear, Pair512(twice, c + j - near, c + j + near)));
  if constexpr (!SkipNearY)
    laplacian = _mm512_add_epi16(laplacian, _mm512_mullo_epi16(w.yNear, Pair512(twice, u0 + j, d0 + j)));
  return _mm512_add_epi16(centre, _mm512_mulhrs_epi16(laplacian, w.strength));
}

template <bool SkipNearX, bool SkipNearY>
void Avx512SpanOf(const std::uint8_t* c, const std::uint8_t* u0, const std::uint8_t* d0, const std::uint8_t* u1,
                  const std::uint8_t* d1, std::uint8_t* out, std::ptrdiff_t begin, std::ptrdiff_t end,
                  std::ptrdiff_t near, std::ptrdiff_t far, Axis x, Axis y, std::int16_t k) {
  const Weights512 w{_mm512_set1_epi16(static_cast<short>(x.nearWeight)),
                     _mm512_set1_epi16(static_cast<short>(x.farWeight)),
                     _mm512_set1_epi16(static_cast<short>(y.nearWeight)),
                     _mm512_set1_epi16(static_cast<short>(y.farWeight)), _mm512_set1_epi16(k)};
  // packus works within 128-bit lanes: the low and high results of each lane alternate in 64-bit
  // pieces, which this order puts back in sequence.
  const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
  std::ptrdiff_t i = begin;
  for (; i + 64 <= end; i += 64) {
    const __m512i low = Half512<SkipNearX, SkipNearY>(c, u0, d0, u1, d1, i, near, far, w);
    const __m512i high = Half512<SkipNearX, SkipNearY>(c, u0, d0, u1, d1, i + 32, near, far, w);
    // The masked form with every lane kept: the plain one trips GCC 12's uninitialised-value
    // warning inside its own header.
    const __m512i packed = _mm512_maskz_permutexvar_epi64(0xFF, order, _mm512_packus_epi16(low, high));
    _mm512_storeu_si512(reinterpret_cast<void*>(out + i), packed);
  }
  PortableSpan<SkipNearX, SkipNearY>(c, u0, d0, u1, d1, out, i, end, near, far, x, y, k);
}

}  // namespace
}  // namespace sharpen_detail

#pragma GCC pop_options

namespace sharpen_detail {

SpanFunction VectorSpan(const Axis& x, const Axis& y, VectorWidth width) {
  static const bool avx512 = __builtin_cpu_supports("avx512bw");
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (width == VectorWidth::Avx512 && avx512) {
    if (x.whole == 0) return y.whole == 0 ? &Avx512SpanOf<true, true> : &Avx512SpanOf<true, false>;
    return y.whole == 0 ? &Avx512SpanOf<false, true> : &Avx512SpanOf<false, false>;
  }
  if (width == VectorWidth::Avx2 && avx2) {
    if (x.whole == 0) return y.whole == 0 ? &Avx2SpanOf<true, true> : &Avx2SpanOf<true, false>;
    return y.whole == 0 ? &Avx2SpanOf<false, true> : &Avx2SpanOf<false, false>;
  }
  return nullptr;
}

}  // namespace sharpen_detail

#else

namespace sharpen_detail {
SpanFunction VectorSpan(const Axis&, const Axis&, VectorWidth) { return nullptr; }
}  // namespace sharpen_detail

#endif
