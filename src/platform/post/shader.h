#pragma once
// CPU shaders: a named list of passes, each a function that fills a band of the destination's rows
// from the source image and the floats of a property sheet. A pass writes only rows
// [rowBegin, rowEnd) of destination and reads only source and the sheet, so bands of one draw may
// run on different threads (a pass that blends onto its target, as an additive GPU pass does, also
// reads its own rows of destination, and says so). Source and destination are never one image;
// they have the same size unless the draw was sized (CommandList), when the pass maps destination
// pixels onto the source itself.
#include <string>
#include <string_view>
#include <vector>

#include "platform/post/image.h"

namespace post {

class PropertySheet;

using ShaderPass = void (*)(const PropertySheet& sheet, const Image& source, Image& destination, int rowBegin,
                            int rowEnd);

// A pass for a GPU host: the body of a GLSL ES 3.00 fragment shader (everything after the
// preamble below). The host supplies, before it:
//     #version 300 es
//     precision highp float;
//     uniform sampler2D _MainTex;    // the source image, nearest filtering, clamped at the edge
//     uniform vec2 _MainTex_Size;    // its size in pixels
//     in vec2 uv;                    // the pixel's centre in 0..1, y up
//     out vec4 fragColor;
// and sets a `uniform float` of each of the sheet's float names the source declares. The pass
// computes what its CPU pass computes for the same pixel, so the CPU pass stays the reference.
using GpuPass = const char*;

struct Shader {
  std::string name;  // e.g. "Hidden/Nightlane/PostProcessing/Sharpen"
  std::vector<ShaderPass> passes;
  // By pass index; a pass with none (missing or null) draws as a plain copy on the GPU.
  std::vector<GpuPass> gpuPasses;
};

// The shaders a build ships, found by their full name.
class ShaderLibrary {
 public:
  // Replaces a shader of the same name.
  void Add(Shader shader);
  // Null when no shader has that name.
  const Shader* Find(std::string_view name) const;

 private:
  std::vector<Shader> shaders_;
};

}  // namespace post
