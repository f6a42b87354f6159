#pragma once
// The motion-blur shader, on the CPU over RGBA8, one pass (and its GPU twin, the same bytes): each
// pixel p becomes the mean of "_Samples" taps spaced evenly from p towards the image's centre c,
// the last at p − "_Amount" × (p − c) (nearest pixel; the taps stay between p and c, so inside the
// image). The amount is taken in 1/65536 and the taps in 16.16 fixed point, so integer arithmetic
// alone places them. A flat image is unchanged, the centre stays sharp, the edges streak the most.
// Safe form of the inputs: _Samples is clamped to 2..32 and rounded, _Amount clamped to 0..0.5; a
// non-finite float, an amount of 0, or a frame 65536 pixels wide or high or more makes the pass a
// plain copy. Writes only its band of rows, allocates nothing.
#include <string_view>

#include "platform/post/image.h"
#include "platform/post/property_sheet.h"
#include "platform/post/shader.h"

inline constexpr std::string_view kMotionBlurShaderName = "Hidden/Nightlane/PostProcessing/MotionBlur";

post::Shader MotionBlurShader();

// Pass 0 with the floats given directly, for rows [rowBegin, rowEnd) of destination (which must
// have the source's size).
void MotionBlurRows(float amount, float samples, const post::Image& source, post::Image& destination, int rowBegin,
                    int rowEnd);
