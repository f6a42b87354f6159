/*
 * Builds the colour texture, the optional depth buffer and the framebuffer as one set, and frees
 * them as one set. They need a current GL context, both in Resize and at destruction.
 */
#include "app/window/render_target.h"

#include <stdexcept>
#include <string>

#include "app/window/gl_program.h"

namespace app::window {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second Release do nothing and make the next Resize build again.
  framebuffer_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

void RenderTarget::Resize(int width, int height, bool withDepth) {
  // The framebuffer_ test forces a build on first use or after a failure. This early return leaves
  // GL bindings alone, while a rebuild ends with framebuffer 0 bound, so callers must bind the
  // target after Resize.
  if (framebuffer_ && width == width_ && height == height_ && withDepth == withDepth_) return;
  Release();
  width_ = width;
  height_ = height;
  withDepth_ = withDepth;
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  SetNearestClamped();
  // Storage made this way cannot be resized, hence a new texture for each new size.
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  if (withDepth) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Release();
    throw std::runtime_error("GL: cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                             " framebuffer (status " + std::to_string(status) + ")");
  }
}

}  // namespace app::window
