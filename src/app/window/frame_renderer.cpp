/*
 * Draws a frame in steps that share state: DrawWorld collects the scene and decides whether
 * post-processing runs, DrawPost acts on that decision, and DrawUi paints over the result in the
 * window. They must run in that order, and ReadFrame belongs after them, since it reads what the
 * window's framebuffer holds. The scene buffer is a member that is refilled on each use.
 */
#include "app/window/frame_renderer.h"

#include <cstring>

#include "content/car_models.h"
#include "platform/post/post_process_stack.h"

namespace app::window {

FrameRenderer::FrameRenderer(const std::filesystem::path& fontDir)
    : atlas_(fontDir), text_(atlas_), ui_(atlas_, text_) {
  scene_.items.reserve(1024);
  scene_.points.reserve(64);
}

void FrameRenderer::DrawWorld(engine::Engine& e, int width, int height, bool postProcess) {
  CollectFrameScene(e, &content::NamedMesh, scene_);
  // With no effect to run the world goes straight into the window: no copy.
  postThisFrame_ = postProcess && e.Extension<post::PostProcessStack>().WillRun();
  if (postThisFrame_) {
    worldTarget_.Resize(width, height, true);
    glBindFramebuffer(GL_FRAMEBUFFER, worldTarget_.framebuffer());
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  world_.Draw(scene_, meshes_, width, height);
  meshes_.EndFrame();
}

void FrameRenderer::DrawPost(engine::Engine& e, int width, int height) {
  // The choice made in DrawWorld is reused, not asked again, so this step always matches the
  // target the world was drawn into.
  if (!postThisFrame_) return;
  post_.Apply(e.Extension<post::PostProcessStack>(), worldTarget_, 0, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameRenderer::DrawUi(const ui::UiLayout& layout, const InputRouter& input, int width, int height) {
  // Binds the window itself, so the interface stays out of the effects whichever path the world
  // took.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  batch_.Begin(width, height);
  ui_.Draw(layout, input, batch_);
  batch_.End(atlas_.texture());
}

std::span<const std::uint8_t> FrameRenderer::ReadFrame(int width, int height) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  pixels_.resize(rowBytes * static_cast<std::size_t>(height));
  row_.resize(rowBytes);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  // GL's rows run bottom to top.
  for (int y = 0; y < height / 2; ++y) {
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, and the middle row stays.
    std::uint8_t* top = pixels_.data() + static_cast<std::size_t>(y) * rowBytes;
    std::uint8_t* bottom = pixels_.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    std::memcpy(row_.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row_.data(), rowBytes);
  }
  // The window's alpha is whatever blending left; a screenshot is opaque.
  for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  // The result is a view into pixels_, so it holds only until the next ReadFrame or the end of
  // this renderer.
  return pixels_;
}

double FrameRenderer::VisibleFraction(const engine::Engine& e, const engine::GameObject& root, int width, int height) {
  // Refills the same scene buffer that DrawWorld uses, so the scene collected for the last drawn
  // frame is gone afterwards.
  CollectFrameScene(e, &content::NamedMesh, scene_);
  return ids_.VisibleFraction(scene_, root, world_, meshes_, width, height);
}

}  // namespace app::window
