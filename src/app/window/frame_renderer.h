#pragma once
// One frame of the window, drawn with OpenGL ES 3.0 into the current context's window
// framebuffer: the world from the main camera into an off-screen target (depth buffer, lights,
// fog, sky), the post-processing stack over it as GPU passes into the window, then the
// screen-space UI (one batch, text from the glyph atlas). With post-processing off the world is
// drawn straight into the window. Nothing is read back except for a screenshot or a
// visible-fraction query; a warm frame allocates nothing.
//
// The window host and the off-screen benchmark share this; it needs a current GL ES 3.0 context
// for its whole life.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "app/window/frame_scene.h"
#include "app/window/glyph_atlas.h"
#include "app/window/gpu_meshes.h"
#include "app/window/gpu_post.h"
#include "app/window/input_router.h"
#include "app/window/object_id_pass.h"
#include "app/window/render_target.h"
#include "app/window/sprite_batch.h"
#include "app/window/text_renderer.h"
#include "platform/ui/ui_layout.h"
#include "app/window/ui_renderer.h"
#include "app/window/world_pass.h"

namespace app::window {

class FrameRenderer {
 public:
  // Throws FontMissing when a font cannot be opened, std::runtime_error when a program fails.
  explicit FrameRenderer(const std::filesystem::path& fontDir);

  // The world, into an off-screen target when postProcess and the stack has an effect to run this
  // frame, else straight into the window; DrawPost then runs the stack into the window.
  void DrawWorld(engine::Engine& e, int width, int height, bool postProcess);
  void DrawPost(engine::Engine& e, int width, int height);
  void DrawUi(const ui::UiLayout& layout, const InputRouter& input, int width, int height);
  // See UiRenderer::WarmGlyphs.
  void WarmGlyphs(const ui::UiLayout& layout) { ui_.WarmGlyphs(layout); }
  // The window framebuffer as RGBA rows top to bottom (width × height × 4 bytes).
  std::span<const std::uint8_t> ReadFrame(int width, int height);
  // The share of the world's pixels, as the scene stands now, where root (or what is under it) is
  // the nearest surface.
  double VisibleFraction(const engine::Engine& e, const engine::GameObject& root, int width, int height);

  const GlyphAtlas& atlas() const { return atlas_; }

 private:
  FrameScene scene_;
  GpuMeshes meshes_;
  WorldPass world_;
  RenderTarget worldTarget_;
  GpuPost post_;
  GlyphAtlas atlas_;
  TextRenderer text_;
  UiRenderer ui_;
  SpriteBatch batch_;
  ObjectIdPass ids_;
  bool postThisFrame_ = false;
  std::vector<std::uint8_t> pixels_, row_;
};

}  // namespace app::window
