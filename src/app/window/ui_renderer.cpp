/*
 * Turns a laid-out UI into quads. Draw visits the layout's items in order and, for each, adds its
 * image, then its slider, then its text, so text lies over its own background. Everything goes
 * into the caller's batch, which must be between Begin and End. WarmGlyphs uses the same font size
 * calculation as Draw, so both ask for the same size before any fitting.
 */
#include "app/window/ui_renderer.h"

#include <algorithm>

#include "app/window/sprite_palette.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

namespace app::window {

namespace {

// Rounds to nearest: 0.5 becomes 128.
std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A text's font size in pixels for its item, before Draw fits it to its rectangle.
int PixelSize(const ui::Text& text, const ui::UiItem& item) {
  return static_cast<int>(static_cast<float>(text.fontSize) * item.scale + 0.5f);
}

Rgba8 ToRgba8(engine::Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

engine::Color Tint(engine::Color c, float factor, float alpha) { return {c.r * factor, c.g * factor, c.b * factor, c.a * alpha}; }

}  // namespace

void UiRenderer::Draw(const ui::UiLayout& layout, const InputRouter& input, SpriteBatch& batch) {
  // Using this one coordinate for all four corners makes the whole quad sample a single white
  // point, leaving just the colour.
  const float white = atlas_.WhiteU();
  auto fill = [&](float x, float y, float w, float h, engine::Color c) {
    if (c.a > 0) batch.Quad(x, y, w, h, white, white, white, white, ToRgba8(c));
  };
  for (const ui::UiItem& item : layout.items()) {
    const engine::GameObject& o = *item.object;
    if (const auto* image = o.GetComponent<ui::Image>(); image && image->enabled()) {
      const engine::Color base = SpriteColor(image->sprite);
      engine::Color c{base.r * image->color.r, base.g * image->color.g, base.b * image->color.b,
                      base.a * image->color.a * item.alpha};
      // The first matching state wins, so a disabled button looks faded even while pressed or
      // hovered. The tint affects only the image, not the label.
      if (const auto* button = o.GetComponent<ui::Button>(); button && button->enabled()) {
        if (!button->IsInteractable()) c = Tint(c, 0.78f, 0.5f);
        else if (input.pressed() == &o) c = Tint(c, 0.78f, 1);
        else if (input.hovered() == &o) c = Tint(c, 0.96f, 1);
      }
      fill(item.x, item.y, item.width, item.height, c);
    }
    if (const auto* slider = o.GetComponent<ui::Slider>(); slider && slider->enabled()) {
      fill(item.x, item.y, item.width, item.height, {0.12f, 0.13f, 0.18f, 0.9f * item.alpha});
      const float span = slider->maxValue - slider->minValue;
      // With range 0 to 10, a value of 2.5 fills a quarter of the track; an empty range shows no
      // fill instead of dividing by zero.
      const float t = span != 0 ? std::clamp((slider->value() - slider->minValue) / span, 0.0f, 1.0f) : 0.0f;
      fill(item.x, item.y, item.width * t, item.height, {0.98f, 0.76f, 0.12f, item.alpha});
    }
    if (const auto* text = o.GetComponent<ui::Text>(); text && text->enabled()) {
      engine::Color c = text->color;
      // The item's alpha fades the text together with its image and slider.
      c.a *= item.alpha;
      text_.Draw(text->text, {item.x, item.y, item.width, item.height}, PixelSize(*text, item), ToRgba8(c), batch,
                 text->wrap);
    }
  }
}

// Needs a layout already computed at the scale to be drawn, since the item's scale sets the size.
// Disabled texts are skipped.
void UiRenderer::WarmGlyphs(const ui::UiLayout& layout) {
  for (const ui::UiItem& item : layout.items()) {
    if (const auto* text = item.object->GetComponent<ui::Text>(); text && text->enabled())
      text_.Warm(PixelSize(*text, item));
  }
}

}  // namespace app::window
