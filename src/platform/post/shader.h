#pragma once
// CPU shaders: a named list of passes, each a function that fills a band of the destination's rows
// from the source image and the floats and textures of a property sheet. A pass writes only rows
// [rowBegin, rowEnd) of destination and reads only source and the sheet, so bands of one draw may
// run on different threads. Source and destination are never one image, nor is destination one of
// the sheet's textures; they have the same size unless the draw was sized (CommandList), when the
// pass maps destination pixels onto the source itself.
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
//     precision highp float; precision highp int; precision highp sampler2D;
//     uniform sampler2D _MainTex;    // the source image, nearest filtering, clamped at the edge
//     uniform vec2 _MainTex_Size;    // its size in pixels
//     in vec2 uv;                    // the pixel's centre in 0..1, y up
//     out vec4 fragColor;
// and sets a `uniform float` of each of the sheet's float names the source declares; for each of
// the sheet's textures NAME the source declares as `uniform sampler2D NAME;` it binds that image
// (nearest, clamped, as _MainTex) and sets `uniform vec2 NAME_Size;` when declared. Every texture's
// rows run bottom to top, as GL's do: row r on the GPU is row height − 1 − r of the CPU image (a
// pass whose result depends on the direction maps gl_FragCoord to the CPU's rows). The pass
// computes what its CPU pass computes for the same pixel, so the CPU pass stays the reference.
using GpuPass = const char*;

// A pass whose result is its source plus something mostly zero (the bloom's glow), which a GPU
// host draws as an addition: the destination (the source's size) first receives a copy of the
// source, then the pass's colour is added to it, saturating, alpha kept, so the pass's GLSL gives
// only what is added. tileTest, a body like a GpuPass's with the same uniforms and textures, runs
// once per tile of kGpuTileSize × kGpuTileSize destination pixels (gl_FragCoord.xy: the tile's
// column and row, bottom first; `kGpuTileSize` is declared) and writes a red above 0 where the
// pass may add something there: the pass is drawn over those tiles only.
inline constexpr int kGpuTileSize = 32;
struct GpuAddition {
  int pass = -1;
  GpuPass tileTest = nullptr;
};

struct Shader {
  std::string name;  // e.g. "Hidden/Nightlane/PostProcessing/Sharpen"
  std::vector<ShaderPass> passes;
  // By pass index; a pass with none (missing or null) draws as a plain copy on the GPU.
  std::vector<GpuPass> gpuPasses;
  std::vector<GpuAddition> gpuAdditions;  // the passes above drawn as additions on the GPU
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
