#pragma once
// Text through the glyph atlas with the DejaVu fonts: "<b>…</b>" runs in bold, "\n" starts a line,
// lines centred in their rectangle. With wrap, a line wider than the rectangle first breaks at spaces
// (text_wrap.h); a line still wider is drawn at a smaller size so it fits. Each glyph becomes one quad of the sprite batch in the label's colour, so a label whose text
// or colour changes every frame costs no allocation and no texture.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/window/glyph_atlas.h"
#include "app/window/sprite_batch.h"

namespace app::window {

// Splits markup into runs; a stray "</b>" or an unclosed "<b>" is tolerated (the rest stays bold).
struct TextRun {
  std::string_view text;
  bool bold = false;
  bool lineBreak = false;  // this run starts a new line
};
void ParseMarkup(std::string_view text, std::vector<TextRun>& out);

// The next code point of UTF-8 text at i (advancing i); a malformed byte reads as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i);

struct TextRect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, top-left origin
};

class TextRenderer {
 public:
  explicit TextRenderer(GlyphAtlas& atlas) : atlas_(atlas) { runs_.reserve(16); }

  // pixelSize is the font's size at this scale.
  void Draw(std::string_view text, const TextRect& rect, int pixelSize, Rgba8 colour, SpriteBatch& batch,
            bool wrap = false);
  // Puts every printable ASCII glyph at pixelSize (as Draw clamps it), regular and bold, into the
  // atlas, so that no text of that size meets a new glyph later (a new glyph costs a render and
  // allocations).
  void Warm(int pixelSize);
  // The width in pixels of runs [first, last) at pixelSize.
  float LineWidth(std::size_t first, std::size_t last, int pixelSize);

 private:
  float RunWidth(const TextRun& run, int pixelSize);

  // The drawn width of one line of markup.
  float MeasureLine(std::string_view line, int pixelSize);

  GlyphAtlas& atlas_;
  std::vector<TextRun> runs_;
  std::vector<TextRun> measureRuns_;
  std::string wrapped_;
};

}  // namespace app::window
