#pragma once
// Looks at a screen of the loaded scenes as the window lays it out and reports what a player would
// call broken, one line per fault naming the objects:
//
//   | fault                          | looked at                                                    |
//   |--------------------------------|--------------------------------------------------------------|
//   | off screen                     | every visible image, slider and text (its ink, not its box)  |
//   | text wider / taller than box   | every visible text, at its font size, wrapped when it wraps  |
//   | buttons overlap                | uncovered buttons and touch buttons, pairwise                |
//   | text over text, text on button | uncovered texts' ink against other texts and buttons          |
//
// Visible: drawn with some opacity (its colour × its sprite's × the groups' alpha). Covered: a
// visible image drawn later, that takes touches and is no part of a button, lies on its centre —
// so what lies under an opaque pop-up or a dimmed backdrop is not compared with what lies over it,
// while a button hidden under another button still is. A caption inside its button is the button's own
// and never a fault.
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace screen_audit {

// Text widths as the window's text renderer draws them (SDL_ttf, DejaVu, bold runs in bold).
class TextMetrics {
 public:
  explicit TextMetrics(const std::filesystem::path& fontDir);
  ~TextMetrics();
  TextMetrics(const TextMetrics&) = delete;
  TextMetrics& operator=(const TextMetrics&) = delete;

  float LineWidth(std::string_view line, int pixelSize);
  float LineSkip(int pixelSize);

 private:
  TTF_Font* Font(int pixelSize, bool bold);
  std::filesystem::path dir_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

// The faults of the screen at width × height pixels; empty when it is sound.
std::vector<std::string> Audit(const engine::Engine& e, int width, int height, TextMetrics& metrics);

}  // namespace screen_audit
