// Word wrap as the window draws a wrapping Text, measured here at 10 px a character (markup
// counts too, as a renderer that measured it would: the cases keep markup short).
#include "app/window/text_wrap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Wrap(const std::string& text, float width) {
  std::string out = "stale";  // the output's old contents never leak into the result
  app::window::WrapText(text, width, [](std::string_view line) { return 10.0f * static_cast<float>(line.size()); }, out);
  return out;
}

TEST(TextWrap, BreaksAtTheLastSpaceThatKeepsALineWithinTheWidth) {
  const struct {
    const char* text;
    float width;
    const char* wrapped;
  } cases[] = {
      {"Not enough coins", 200, "Not enough coins"},                 // fits: unchanged
      {"Not enough coins", 160, "Not enough coins"},                 // exactly the width fits
      {"Not enough coins", 150, "Not enough\ncoins"},
      {"Do you want to upgrade", 100, "Do you\nwant to\nupgrade"},
      {"averyveryverylongword and more", 100, "averyveryverylongword\nand more"},  // a long word keeps its line
      {"one\ntwo three four", 90, "one\ntwo three\nfour"},         // existing breaks start a line afresh
      {"<b>SYSTEM INFO:</b>\nCPU: x", 100, "<b>SYSTEM\nINFO:</b>\nCPU: x"},
      {"", 100, ""},
      {"  spaced  out  ", 60, "  spaced\n out  "},
  };
  for (const auto& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.wrapped) << c.text << " at " << c.width;
}

}  // namespace
