#pragma once
// The sharpen shader, on the CPU over RGBA8.
//
// For each pixel c, four taps at ±_Size (in UV units: _Size × width pixels across, _Size × height
// pixels down) are sampled bilinearly, with coordinates clamped to the image's edge; then
//     out = saturate(c + _Inten × (c − mean of the four taps))
// per channel, alpha included (a Laplacian / unsharp-mask sharpen). A flat image is unchanged;
// an edge overshoots on both sides in proportion to _Inten. Tap weights are in 1/32 of a pixel
// and every step fits 16-bit lanes (sharpen_kernel.h); the interior runs in AVX-512BW or AVX2
// where the processor has it, with the same bytes as the portable loop.
// Safe form of the inputs: the sign of _Size is ignored and the offset is capped at the image's
// size; _Inten is clamped to 0..8; a non-finite float makes the pass a plain copy.
#include <string_view>

#include "platform/post/image.h"
#include "platform/post/property_sheet.h"
#include "platform/post/shader.h"

inline constexpr std::string_view kSharpenShaderName = "Hidden/Nightlane/PostProcessing/Sharpen";

// Pass 0 of the shader (a post::ShaderPass).
void SharpenPass(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination,
                 int rowBegin, int rowEnd);
// Which loop draws the interior: the fastest the processor runs, one vector width, or the portable
// loop. All give the same bytes; tests compare them. A vector kernel the processor lacks falls
// back to the portable loop.
enum class SharpenKernel { Fastest, Avx512, Avx2, Portable };
bool SharpenKernelAvailable(SharpenKernel kernel);

// The same, with the floats given directly. Rows [rowBegin, rowEnd) of destination, which must
// have the source's size (otherwise nothing is written).
void SharpenRows(float size, float intensity, const post::Image& source, post::Image& destination, int rowBegin,
                 int rowEnd, SharpenKernel kernel = SharpenKernel::Fastest);

post::Shader SharpenShader();
