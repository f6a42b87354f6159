/*
 * Turns marked-up UTF-8 text into glyph quads. Draw optionally wraps the text, parses it into
 * runs, shrinks the font size until the measured lines fit or the minimum is reached, then walks
 * the runs again to place each glyph. Measuring and drawing apply the same advances and kerning,
 * which is what keeps lines centred. The run lists and the wrap buffer are members reused between
 * calls, so one renderer handles one Draw at a time.
 */
#include "app/window/text_renderer.h"

#include <algorithm>
#include <cmath>

#include "app/window/text_wrap.h"

namespace app::window {

namespace {

constexpr int kMinPixelSize = 6;

}  // namespace

// The runs are views into text, so its storage must outlive them. Tags are cut out by ending the
// run before the tag and starting the next one after it.
void ParseMarkup(std::string_view text, std::vector<TextRun>& out) {
  out.clear();
  bool bold = false, lineBreak = false;
  std::size_t start = 0;
  auto flush = [&](std::size_t end) {
    // An empty run is kept when it starts a line, so blank lines survive: "a\n\nb" gives "a", ""
    // and "b", the last two with lineBreak set.
    if (end > start || lineBreak) out.push_back({text.substr(start, end - start), bold, lineBreak});
    lineBreak = false;
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 3, "<b>") == 0 || text.compare(i, 4, "</b>") == 0) {
      flush(i);
      const bool closing = text[i + 1] == '/';
      bold = !closing;
      i += closing ? 4 : 3;
      start = i;
    } else if (text[i] == '\n') {
      flush(i);
      lineBreak = true;
      start = ++i;
    } else {
      ++i;
    }
  }
  flush(text.size());
}

// Needs i < text.size(). The lead byte's top bits give the length and the mask keeps its payload:
// 0xC3 0xA9 has length 2, so 3 << 6 | 0x29 = U+00E9.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
  if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return 0xfffd;
  }
  char32_t c = length == 1 ? lead : lead & (0x7f >> length);
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byte(i + static_cast<std::size_t>(k));
    // Advances past the lead byte only, so the byte that broke the sequence is read again as a
    // possible lead.
    if ((next & 0xc0) != 0x80) {
      ++i;
      return 0xfffd;
    }
    c = (c << 6) | (next & 0x3f);
  }
  i += static_cast<std::size_t>(length);
  return c;
}

// Kerning applies between neighbours within a run and starts afresh at each run, just as in Draw.
float TextRenderer::RunWidth(const TextRun& run, int pixelSize) {
  float width = 0;
  char32_t previous = 0;
  for (std::size_t i = 0; i < run.text.size();) {
    const char32_t c = NextCodePoint(run.text, i);
    if (previous) width += static_cast<float>(atlas_.Kerning(previous, c, pixelSize, run.bold));
    width += static_cast<float>(atlas_.Get(c, pixelSize, run.bold).advance);
    previous = c;
  }
  return width;
}

float TextRenderer::LineWidth(std::size_t first, std::size_t last, int pixelSize) {
  float width = 0;
  for (std::size_t i = first; i < last; ++i) width += RunWidth(runs_[i], pixelSize);
  return width;
}

// Uses its own run list, leaving runs_ alone.
float TextRenderer::MeasureLine(std::string_view line, int pixelSize) {
  ParseMarkup(line, measureRuns_);
  float width = 0;
  for (const TextRun& r : measureRuns_) width += RunWidth(r, pixelSize);
  return width;
}

void TextRenderer::Warm(int pixelSize) {
  pixelSize = std::max(pixelSize, kMinPixelSize);
  for (const bool bold : {false, true}) {
    for (char32_t c = U' '; c <= U'~'; ++c) atlas_.Get(c, pixelSize, bold);
  }
  atlas_.LineSkip(pixelSize);
}

void TextRenderer::Draw(std::string_view text, const TextRect& rect, int pixelSize, Rgba8 colour, SpriteBatch& batch,
                        bool wrap) {
  if (text.empty() || colour.a == 0 || pixelSize < 1) return;
  pixelSize = std::max(pixelSize, kMinPixelSize);
  if (wrap && rect.w > 0) {
    WrapText(text, rect.w, [&](std::string_view line) { return MeasureLine(line, pixelSize); }, wrapped_);
    // From here the runs point into wrapped_, which stays unchanged until the next wrapping Draw.
    text = wrapped_;
  }
  ParseMarkup(text, runs_);
  std::size_t lineCount = 1;
  for (const TextRun& r : runs_) lineCount += r.lineBreak ? 1 : 0;
  // Lines are [begin, end) ranges of runs; the widest decides the size.
  for (std::size_t begin = 0; begin < runs_.size();) {
    // Starts at begin + 1 because the line's first run may itself carry lineBreak.
    std::size_t end = begin + 1;
    while (end < runs_.size() && !runs_[end].lineBreak) ++end;
    const float width = LineWidth(begin, end, pixelSize);
    // The size only goes down, and later lines are measured at the reduced size: at 20 px, a 300
    // wide line in a 200 wide rectangle gives 13.
    if (width > rect.w && rect.w > 0)
      pixelSize = std::max(kMinPixelSize, static_cast<int>(static_cast<float>(pixelSize) * rect.w / width));
    begin = end;
  }
  const float lineHeight = static_cast<float>(atlas_.LineSkip(pixelSize));
  // Centres the block vertically: two lines of 20 in a height of 100 start 30 below the top.
  float y = rect.y + (rect.h - lineHeight * static_cast<float>(lineCount)) * 0.5f;
  for (std::size_t begin = 0; begin < runs_.size();) {
    std::size_t end = begin + 1;
    while (end < runs_.size() && !runs_[end].lineBreak) ++end;
    float x = rect.x + (rect.w - LineWidth(begin, end, pixelSize)) * 0.5f;
    for (std::size_t r = begin; r < end; ++r) {
      const TextRun& run = runs_[r];
      char32_t previous = 0;
      for (std::size_t i = 0; i < run.text.size();) {
        const char32_t c = NextCodePoint(run.text, i);
        if (previous) x += static_cast<float>(atlas_.Kerning(previous, c, pixelSize, run.bold));
        const Glyph& g = atlas_.Get(c, pixelSize, run.bold);
        // Only the quad is rounded to whole pixels; x keeps its fraction, so rounding errors do
        // not add up along the line.
        batch.Quad(std::round(x), std::round(y), static_cast<float>(g.width), static_cast<float>(g.height), g.u0, g.v0,
                   g.u1, g.v1, colour);
        x += static_cast<float>(g.advance);
        previous = c;
      }
    }
    y += lineHeight;
    begin = end;
  }
}

}  // namespace app::window
