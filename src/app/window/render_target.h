#pragma once
// An off-screen framebuffer: an RGBA8 colour texture (nearest filtering, clamped) and, when asked,
// a 24-bit depth buffer. Remade only when its size changes.
#include <epoxy/gl.h>

namespace app::window {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Throws std::runtime_error when the driver cannot make the framebuffer.
  void Resize(int width, int height, bool withDepth);
  GLuint framebuffer() const { return framebuffer_; }
  GLuint texture() const { return colour_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Release();
  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  bool withDepth_ = false;
};

}  // namespace app::window
