#pragma once
// Draws a UiLayout: images as rectangles in their sprite's colour × their colour, buttons tinted
// by state (as a button's default colour block: hover 0.96, pressed 0.78, not interactable 0.78 at
// half alpha), sliders as a track with the filled part, texts centred through the TextRenderer.
// Every colour's alpha is multiplied by the enclosing canvas groups' alpha.
#include <SDL.h>

#include "app/window/input_router.h"
#include "app/window/text_renderer.h"
#include "app/window/ui_layout.h"

namespace app::window {

class UiRenderer {
 public:
  explicit UiRenderer(TextRenderer& text) : text_(text) {}
  void Draw(SDL_Renderer* renderer, const UiLayout& layout, const InputRouter& input);

 private:
  TextRenderer& text_;
};

}  // namespace app::window
