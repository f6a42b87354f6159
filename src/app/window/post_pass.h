#pragma once
// The frame's trip through the post-processing stack: the drawn world is read back from the
// renderer into an RGBA8 image, the stack runs over it with the scene's volumes, and the result
// is uploaded to a streaming texture and copied back over the whole target.
//
// The images and the texture are kept between frames and remade only when the frame size changes,
// so a warm frame allocates nothing here. With no effect enabled the stack copies, and the frame
// comes back byte for byte.
#include <SDL.h>

#include "platform/post/image.h"

namespace post {
class PostProcessStack;
}

namespace app::window {

class PostPass {
 public:
  PostPass() = default;
  ~PostPass();
  PostPass(const PostPass&) = delete;
  PostPass& operator=(const PostPass&) = delete;

  // Runs stack over the renderer's current target (width × height pixels). Throws
  // std::runtime_error when the renderer cannot read back or upload the frame.
  void Apply(SDL_Renderer* renderer, post::PostProcessStack& stack, int width, int height);

 private:
  post::Image source_, destination_;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
};

}  // namespace app::window
