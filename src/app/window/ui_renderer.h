#pragma once
// Draws a ui::UiLayout into the sprite batch: images as rectangles in their sprite's colour × their
// colour, buttons tinted by state (as a button's default colour block: hover 0.96, pressed 0.78,
// not interactable 0.78 at half alpha), sliders as a track with the filled part, texts centred
// through the TextRenderer. Every colour's alpha is multiplied by the enclosing canvas groups'.
#include "app/window/glyph_atlas.h"
#include "app/window/input_router.h"
#include "app/window/sprite_batch.h"
#include "app/window/text_renderer.h"
#include "platform/ui/ui_layout.h"

namespace app::window {

class UiRenderer {
 public:
  UiRenderer(GlyphAtlas& atlas, TextRenderer& text) : atlas_(atlas), text_(text) {}
  void Draw(const ui::UiLayout& layout, const InputRouter& input, SpriteBatch& batch);
  // Every text of the layout's sizes gets its printable ASCII glyphs into the atlas (TextRenderer::
  // Warm), so a label that changes (a score, a speed) draws without a new glyph.
  void WarmGlyphs(const ui::UiLayout& layout);

 private:
  GlyphAtlas& atlas_;
  TextRenderer& text_;
};

}  // namespace app::window
