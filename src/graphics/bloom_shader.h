#pragma once
// The bloom shader, on the CPU over RGBA8, in three passes the renderer draws in order:
//
//   pass 0  source → bright   keeps what is brighter than _Threshold (each pixel scaled by
//                             (m − t) / m, m its brightest channel, t the threshold: the hue
//                             stays) and blurs it along the row: a box of ±R pixels
//   pass 1  bright → glow     the same box down the columns (a box blur in two passes)
//   pass 2  glow ⊕ frame      additive: adds glow × _Intensity to the frame already in the
//                             destination, saturating; alpha kept (a blend, as a GPU pass
//                             with an additive blend state draws over its target)
//
// R = _Radius × image height, at least 1 pixel and at most a quarter of the smaller side; the
// box's edges clamp to the image. Safe form of the inputs: a threshold outside 0..1 is clamped
// (a non-finite one keeps nothing), an intensity outside 0..8 is clamped (a non-finite one adds
// nothing), a non-finite radius is 1 pixel. Each pass writes only its band of rows and reads only
// its source and, in pass 2, its own rows of the destination, so bands may run in parallel. Scratch
// rows are kept per thread: once warm, nothing allocates.
#include <string_view>

#include "platform/post/image.h"
#include "platform/post/property_sheet.h"
#include "platform/post/shader.h"

inline constexpr std::string_view kBloomShaderName = "Hidden/Nightlane/PostProcessing/Bloom";

enum BloomPass { kBloomPrefilterAcross = 0, kBloomDown = 1, kBloomAdd = 2 };

post::Shader BloomShader();

// The box's half width in pixels for an image of that height.
int BloomRadiusPixels(float radius, int width, int height);
