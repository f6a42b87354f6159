#pragma once
// GLSL helpers for GPU passes that reproduce a CPU pass's integer arithmetic byte for byte.
//
// Quotient(a, b) is a / b for 0 <= a < 2^24 and 0 < b, rounded down as integers divide, without an
// integer division: a software rasteriser (Mesa's, under Xvfb) divides integers one lane at a
// time, several times slower than the whole pass otherwise. The float quotient is within 2.5 ULP
// (GLSL ES's bound), so for a below 2^24 it is off by at most one, which one step of the remainder
// mends. Bytes(image, at) is a texel as the bytes a CPU image holds; Finite(v) is neither NaN nor
// infinite. A byte b is written to an 8-bit target as b × kByte: within an ULP of b / 255, so it
// stores as b, without a division per channel.
inline constexpr const char* kGlslIntegers = R"(
const float kByte = 1.0 / 255.0;
int Quotient(int a, int b) {
  int q = int(float(a) / float(b));
  int r = a - q * b;
  if (r < 0) --q;
  else if (r >= b) ++q;
  return q;
}
uint Quotient(uint a, uint b) { return uint(Quotient(int(a), int(b))); }
uvec4 Bytes(sampler2D image, ivec2 at) { return uvec4(texelFetch(image, at, 0) * 255.0 + 0.5); }
bool Finite(float v) { return !isnan(v) && !isinf(v); }
)";
