#include "app/window/ui_renderer.h"

#include <algorithm>

#include "app/window/sprite_palette.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

namespace app::window {

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(engine::Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

void Fill(SDL_Renderer* r, const SDL_FRect& rect, engine::Color c) {
  if (c.a <= 0) return;
  const SDL_Color s = ToSdl(c);
  SDL_SetRenderDrawColor(r, s.r, s.g, s.b, s.a);
  SDL_RenderFillRectF(r, &rect);
}

engine::Color Tint(engine::Color c, float factor, float alpha) { return {c.r * factor, c.g * factor, c.b * factor, c.a * alpha}; }

}  // namespace

void UiRenderer::Draw(SDL_Renderer* renderer, const UiLayout& layout, const InputRouter& input) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (const UiItem& item : layout.items()) {
    const engine::GameObject& o = *item.object;
    const SDL_FRect rect{item.x, item.y, item.width, item.height};
    if (const auto* image = o.GetComponent<ui::Image>(); image && image->enabled()) {
      const engine::Color base = SpriteColor(image->sprite);
      engine::Color c{base.r * image->color.r, base.g * image->color.g, base.b * image->color.b,
                      base.a * image->color.a * item.alpha};
      if (const auto* button = o.GetComponent<ui::Button>(); button && button->enabled()) {
        if (!button->IsInteractable()) c = Tint(c, 0.78f, 0.5f);
        else if (input.pressed() == &o) c = Tint(c, 0.78f, 1);
        else if (input.hovered() == &o) c = Tint(c, 0.96f, 1);
      }
      Fill(renderer, rect, c);
    }
    if (const auto* slider = o.GetComponent<ui::Slider>(); slider && slider->enabled()) {
      Fill(renderer, rect, {0.12f, 0.13f, 0.18f, 0.9f * item.alpha});
      const float span = slider->maxValue - slider->minValue;
      const float t = span != 0 ? std::clamp((slider->value() - slider->minValue) / span, 0.0f, 1.0f) : 0.0f;
      Fill(renderer, {rect.x, rect.y, rect.w * t, rect.h}, {0.98f, 0.76f, 0.12f, item.alpha});
    }
    if (const auto* text = o.GetComponent<ui::Text>(); text && text->enabled()) {
      engine::Color c = text->color;
      c.a *= item.alpha;
      text_.Draw(text->text, rect, static_cast<int>(static_cast<float>(text->fontSize) * item.scale + 0.5f), ToSdl(c),
                 text->wrap);
    }
  }
}

}  // namespace app::window
