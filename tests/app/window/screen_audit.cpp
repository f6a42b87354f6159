/*
 * Lays out the world's UI for one window size and returns a readable line for each fault found:
 * things off screen, text larger than its box, and buttons or texts that overlap. Audit first
 * walks the laid-out items once, reporting faults of single items and collecting the uncovered
 * buttons and texts, then compares the collected ones in pairs. Texts are judged by the area their
 * glyphs take, which InkOf works out with the fonts TextMetrics opens on demand and keeps until it
 * is destroyed.
 */
#include "screen_audit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "app/window/sprite_palette.h"
#include "app/window/text_renderer.h"
#include "app/window/text_wrap.h"
#include "platform/ui/ui_layout.h"
#include "platform/racing/touch_button.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

namespace screen_audit {

namespace {

using ui::UiItem;

constexpr float kSlack = 1;          // pixels: rounding of the layout and of glyph metrics
constexpr float kMinOpacity = 0.02f;  // below this nothing shows
constexpr int kMinPixelSize = 6;      // the text renderer's smallest size

// A rectangle from its top left corner. Overlap gives the shared area, or 0 when the boxes share
// no more than the slack on either axis: [0,0 10x10] and [9,0 10x10] share 1 pixel across and
// count as apart.
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  float Overlap(const Box& o) const {
    const float dx = std::min(x + w, o.x + o.w) - std::max(x, o.x);
    const float dy = std::min(y + h, o.y + o.h) - std::max(y, o.y);
    return dx > kSlack && dy > kSlack ? dx * dy : 0;
  }
};

Box BoxOf(const UiItem& item) { return {item.x, item.y, item.width, item.height}; }

std::string PathOf(const engine::GameObject& o) {
  std::string path = o.name();
  for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

std::string Describe(const Box& b) {
  char text[96];
  std::snprintf(text, sizeof text, "[%.0f,%.0f %.0fx%.0f]", b.x, b.y, b.w, b.h);
  return text;
}

// Objects on one parent chain are meant to lie on each other, as a caption does on its button, so
// the overlap checks leave such pairs out.
bool Related(const engine::GameObject& a, const engine::GameObject& b) {
  return a.transform().IsChildOf(b.transform()) || b.transform().IsChildOf(a.transform());
}

float ImageOpacity(const UiItem& item) {
  const auto* image = item.object->GetComponent<ui::Image>();
  if (!image || !image->enabled()) return 0;
  return app::window::SpriteColor(image->sprite).a * image->color.a * item.alpha;
}

bool IsButton(const engine::GameObject& o) {
  const auto* button = o.GetComponent<ui::Button>();
  const auto* touch = o.GetComponent<racing::TouchButton>();
  return (button && button->enabled()) || (touch && touch->enabled());
}

// The walk starts at the object itself, so a button's own image counts as well as anything nested
// below it.
bool InButton(const engine::GameObject& o) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (IsButton(t->gameObject())) return true;
  return false;
}

// A text as drawn: its lines (wrapped when it wraps) centred in its box.
struct Ink {
  const UiItem* item = nullptr;
  Box box;
  float widest = 0;
  float height = 0;
};

Ink InkOf(const UiItem& item, const ui::Text& text, TextMetrics& metrics) {
  // Adding 0.5 before the cut rounds to the nearest pixel, and the minimum applies last: size 14
  // at scale 0.5 gives 7, size 10 at 0.5 gives 5 and is raised to 6.
  const int pixels = std::max(kMinPixelSize, static_cast<int>(static_cast<float>(text.fontSize) * item.scale + 0.5f));
  std::string drawn;
  auto measure = [&](std::string_view line) { return metrics.LineWidth(line, pixels); };
  if (text.wrap && item.width > 0) app::window::WrapText(text.text, item.width, measure, drawn);
  else drawn = text.text;
  Ink ink{&item};
  int lines = 1;
  std::size_t start = 0;
  // The loop runs one step past the text so that the last line, which has no newline after it, is
  // measured too. For "ab\nc" it measures at i = 2 and i = 4 and counts two lines.
  for (std::size_t i = 0; i <= drawn.size(); ++i) {
    if (i < drawn.size() && drawn[i] != '\n') continue;
    ink.widest = std::max(ink.widest, measure(std::string_view(drawn).substr(start, i - start)));
    if (i < drawn.size()) ++lines;
    start = i + 1;
  }
  ink.height = metrics.LineSkip(pixels) * static_cast<float>(lines);
  // Text wider than its box sticks out equally on both sides: 120 pixels in a box of 100 start 10
  // to the left of it.
  ink.box = {item.x + (item.width - ink.widest) / 2, item.y + (item.height - ink.height) / 2, ink.widest, ink.height};
  return ink;
}

}  // namespace

TextMetrics::TextMetrics(const std::filesystem::path& fontDir) : dir_(fontDir) {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
}

TextMetrics::~TextMetrics() {
  // The fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  TTF_Quit();
}

TTF_Font* TextMetrics::Font(int pixelSize, bool bold) {
  // One lookup both finds a cached font and reserves the entry for a new one, so each size and
  // weight is opened once. The map keeps ownership; callers must not close the result.
  auto [it, added] = fonts_.try_emplace({pixelSize, bold}, nullptr);
  if (added) {
    const std::filesystem::path path = dir_ / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    it->second = TTF_OpenFont(path.c_str(), pixelSize);
    if (!it->second) throw std::runtime_error("cannot open font " + path.string() + ": " + TTF_GetError());
  }
  return it->second;
}

// Markup is stripped before measuring and each run is measured in its own weight, so bold parts
// count with their wider glyphs.
float TextMetrics::LineWidth(std::string_view line, int pixelSize) {
  std::vector<app::window::TextRun> runs;
  app::window::ParseMarkup(line, runs);
  float width = 0;
  for (const auto& run : runs) {
    if (run.text.empty()) continue;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(Font(pixelSize, run.bold), std::string(run.text).c_str(), &w, &h) == 0) width += static_cast<float>(w);
  }
  return width;
}

float TextMetrics::LineSkip(int pixelSize) { return static_cast<float>(TTF_FontLineSkip(Font(pixelSize, false))); }

std::vector<std::string> Audit(const engine::Engine& e, int width, int height, TextMetrics& metrics) {
  ui::UiLayout layout;
  layout.Build(e, width, height);
  std::vector<std::string> faults;
  const Box screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  auto offScreen = [&](const Box& b) {
    return b.x < -kSlack || b.y < -kSlack || b.x + b.w > screen.w + kSlack || b.y + b.h > screen.h + kSlack;
  };
  // Covered: under a visible surface drawn later that is no button's (a pop-up's panel or backdrop)
  // and takes the touch there (a clear touch area covers nothing). Buttons and their captions drawn over it do not cover it: that is an
  // overlap to report.
  const std::vector<UiItem>& items = layout.items();
  auto uncovered = [&](const UiItem& item, const Box& at) {
    const float px = at.x + at.w / 2, py = at.y + at.h / 2;
    // Goes from the item drawn last down to the one just after this item: for index 3 of 6 it
    // visits 5 and 4. The index comes from pointer arithmetic, so item must be an element of items
    // and not a copy.
    for (std::size_t i = items.size(); i-- > static_cast<std::size_t>(&item - items.data()) + 1;) {
      const UiItem& over = items[i];
      if (!over.blocksRaycasts || ImageOpacity(over) <= kMinOpacity || !over.Contains(px, py)) continue;
      if (over.object->transform().IsChildOf(item.object->transform()) || InButton(*over.object)) continue;
      return false;
    }
    return true;
  };


  std::vector<const UiItem*> buttons;
  std::vector<Ink> inks;
  for (const UiItem& item : layout.items()) {
    const engine::GameObject& o = *item.object;
    if (o.GetComponent<ui::Canvas>()) continue;
    const Box box = BoxOf(item);
    const auto* slider = o.GetComponent<ui::Slider>();
    // A slider counts as drawn without an image of its own, so its opacity is tested apart.
    const bool drawn = ImageOpacity(item) > kMinOpacity || (slider && slider->enabled() && item.alpha > kMinOpacity);
    if (drawn && offScreen(box)) faults.push_back(PathOf(o) + " is off screen at " + Describe(box));
    if (drawn && IsButton(o) && uncovered(item, box)) buttons.push_back(&item);

    const auto* text = o.GetComponent<ui::Text>();
    if (!text || !text->enabled() || text->text.empty() || text->color.a * item.alpha <= kMinOpacity) continue;
    Ink ink = InkOf(item, *text, metrics);
    const std::string quoted = PathOf(o) + " \"" + text->text + "\"";
    if (ink.widest > item.width + kSlack)
      faults.push_back(quoted + " is wider than its box (" + std::to_string(std::lround(ink.widest)) + " > " +
                       std::to_string(std::lround(item.width)) + " px)");
    if (ink.height > item.height + kSlack)
      faults.push_back(quoted + " is taller than its box (" + std::to_string(std::lround(ink.height)) + " > " +
                       std::to_string(std::lround(item.height)) + " px)");
    if (offScreen(ink.box)) faults.push_back(quoted + " is off screen at " + Describe(ink.box));
    // Overlaps are judged by the ink and not the item's box, so two wide boxes with short texts
    // may cross without a fault.
    if (uncovered(item, ink.box)) inks.push_back(ink);
  }

  for (std::size_t i = 0; i < buttons.size(); ++i)
    for (std::size_t j = i + 1; j < buttons.size(); ++j) {
      const UiItem& a = *buttons[i];
      const UiItem& b = *buttons[j];
      if (!Related(*a.object, *b.object) && BoxOf(a).Overlap(BoxOf(b)) > 0)
        faults.push_back("buttons " + PathOf(*a.object) + " " + Describe(BoxOf(a)) + " and " + PathOf(*b.object) + " " +
                         Describe(BoxOf(b)) + " overlap");
    }
  for (std::size_t i = 0; i < inks.size(); ++i) {
    const engine::GameObject& a = *inks[i].item->object;
    for (std::size_t j = i + 1; j < inks.size(); ++j) {
      const engine::GameObject& b = *inks[j].item->object;
      if (!Related(a, b) && inks[i].box.Overlap(inks[j].box) > 0)
        faults.push_back("texts " + PathOf(a) + " " + Describe(inks[i].box) + " and " + PathOf(b) + " " +
                         Describe(inks[j].box) + " overlap");
    }
    for (const UiItem* button : buttons)
      if (!Related(a, *button->object) && inks[i].box.Overlap(BoxOf(*button)) > 0)
        faults.push_back("text " + PathOf(a) + " " + Describe(inks[i].box) + " lies on button " + PathOf(*button->object));
  }
  return faults;
}

}  // namespace screen_audit
