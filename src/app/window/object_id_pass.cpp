/*
 * Measures how much of a frame an object covers by drawing item ids as colours, reading the pixels
 * back and counting those whose item lies under root. The pixel buffer and the id table are
 * members, so repeated calls reuse their storage.
 */
#include "app/window/object_id_pass.h"

namespace app::window {

double ObjectIdPass::VisibleFraction(const FrameScene& scene, const engine::GameObject& root, WorldPass& world,
                                     GpuMeshes& meshes, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  target_.Resize(width, height, true);
  glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer());
  world.DrawIds(scene, meshes, width, height);
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  counts_.assign(scene.items.size() + 1, false);  // by id; 0 is the sky
  for (std::size_t i = 0; i < scene.items.size(); ++i)
    counts_[i + 1] = scene.items[i].object->transform().IsChildOf(root.transform());
  std::size_t hits = 0;
  for (std::size_t p = 0; p < pixels_.size(); p += 4) {
    // Red is the low byte of the id: a pixel of (2, 1, 0) is 2 + 256 = 258, which is
    // scene.items[257].
    const std::size_t id = pixels_[p] | (static_cast<std::size_t>(pixels_[p + 1]) << 8) |
                           (static_cast<std::size_t>(pixels_[p + 2]) << 16);
    // Entry 0 stays false, so sky pixels count only in the divisor, and an id past the table is
    // ignored.
    if (id < counts_.size() && counts_[id]) ++hits;
  }
  return static_cast<double>(hits) / (static_cast<double>(width) * static_cast<double>(height));
}

}  // namespace app::window
