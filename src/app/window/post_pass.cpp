/*
 * Reads the drawn frame into source_, lets the stack render it into destination_, and copies that
 * back over the target through a streaming texture. Apply has to be called after the world is
 * drawn, and whatever is drawn later stays unprocessed.
 */
#include "app/window/post_pass.h"

#include <stdexcept>
#include <string>

#include "platform/post/post_process_stack.h"

namespace app::window {

PostPass::~PostPass() {
  if (texture_) SDL_DestroyTexture(texture_);
}

void PostPass::Apply(SDL_Renderer* renderer, post::PostProcessStack& stack, int width, int height) {
  if (width <= 0 || height <= 0) return;
  source_.Resize(width, height);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, source_.pixels.data(),
                           static_cast<int>(source_.RowBytes())) != 0)
    throw std::runtime_error(std::string("post-processing: cannot read the frame back: ") + SDL_GetError());
  stack.Render(source_, destination_);
  // With no effect run the destination is a copy of what the target already holds.
  if (stack.LastRun().empty() || destination_.width != width || destination_.height != height) return;

  // A failed creation leaves texture_ null, so the next call tries again whatever size was last
  // recorded.
  if (!texture_ || textureWidth_ != width || textureHeight_ != height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) throw std::runtime_error(std::string("post-processing: cannot make the frame texture: ") + SDL_GetError());
    // The result already contains the frame, so it must replace the target's pixels; blending
    // would mix the two wherever alpha is below 255.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    textureWidth_ = width;
    textureHeight_ = height;
  }
  if (SDL_UpdateTexture(texture_, nullptr, destination_.pixels.data(), static_cast<int>(destination_.RowBytes())) != 0)
    throw std::runtime_error(std::string("post-processing: cannot upload the frame: ") + SDL_GetError());
  SDL_RenderCopy(renderer, texture_, nullptr, nullptr);
}

}  // namespace app::window
