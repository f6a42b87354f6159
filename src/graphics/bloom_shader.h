#pragma once
// The bloom shader, on the CPU over RGBA8, in four passes the renderer draws in order. The glow is
// worked out at a quarter of the frame's size each way (as a GPU bloom works on smaller targets):
// a sixteenth of the pixels, and a blur four times as wide for the same work.
//
//   pass 0  frame → bright    sized draw to BloomTargetSize(): each target pixel is the mean of
//                             its 4×4 block of the frame after the threshold (each pixel scaled by
//                             (m − t) / (255 − t), m its brightest channel, t = _Threshold × 255:
//                             what is darker is dropped, full white kept whole, the hue stays), so
//                             a small lamp still counts
//   pass 1  bright → across   a box blur of ±R target pixels along the rows
//   pass 2  across → glow     the same box down the columns
//   pass 3  frame → out       at the frame's size: the frame plus the glow (the sheet's texture
//                             "_BloomTex", bilinear from the quarter size) × _Intensity,
//                             saturating; alpha kept. Without that texture it is a copy
//
// R = _Radius × the target's height (BloomRadiusPixels), at least 1 and at most a quarter of its
// smaller side; boxes clamp at the edges. Safe form of the inputs: the threshold is clamped to 0..1
// (a non-finite one keeps nothing), the intensity to 0..8 (a non-finite one adds nothing), a
// non-finite radius is 1. Each pass writes only its band of rows and reads its source (and pass 3
// the glow), so bands may run in parallel; scratch rows are kept per thread, so once warm nothing
// allocates. The glow's alpha is 0 and not used. Each pass has its GPU twin, which gives the same
// bytes (integer arithmetic alone, the bilinear taps included); pass 3's adds the glow to a copy of
// the frame, over the tiles where there is glow only (post::GpuAddition).
#include <string_view>
#include <utility>

#include "platform/post/image.h"
#include "platform/post/property_sheet.h"
#include "platform/post/shader.h"

inline constexpr std::string_view kBloomShaderName = "Hidden/Nightlane/PostProcessing/Bloom";

enum BloomPass { kBloomPrefilter = 0, kBloomAcross = 1, kBloomDown = 2, kBloomAdd = 3 };

post::Shader BloomShader();

// The glow's size for a frame: a quarter each way, rounded up, at least 1.
std::pair<int, int> BloomTargetSize(int width, int height);
// The box's half width in pixels of an image of that size.
int BloomRadiusPixels(float radius, int width, int height);
