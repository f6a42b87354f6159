#pragma once
// The screen-space UI as one batch of textured, coloured quads drawn with alpha blending over the
// frame: panels, buttons and slider tracks sample the atlas's white corner, text samples its
// glyphs. One texture (the glyph atlas), one buffer, one draw a frame; the vertex list keeps its
// capacity, so a warm frame allocates nothing.
//
// Positions are pixels from the top left of a width × height target.
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "app/window/gl_program.h"

namespace app::window {

struct Rgba8 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

class SpriteBatch {
 public:
  SpriteBatch();
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  void Begin(int width, int height);
  // A quad from (x, y) to (x + w, y + h) showing texture coordinates u0 v0 – u1 v1.
  void Quad(float x, float y, float w, float h, float u0, float v0, float u1, float v1, Rgba8 colour);
  // Draws everything since Begin with the atlas texture (red channel = coverage).
  void End(GLuint atlasTexture);

 private:
  struct Vertex {
    float x, y, u, v;
    Rgba8 colour;
  };
  GlProgram program_;
  GLint screen_ = -1;
  GLuint vertexArray_ = 0, buffer_ = 0, indexBuffer_ = 0;
  std::size_t bufferQuads_ = 0;  // the GPU buffers' capacity, in quads
  std::vector<Vertex> vertices_;
  int width_ = 0, height_ = 0;
};

}  // namespace app::window
