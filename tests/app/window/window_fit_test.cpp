// The window's opening size on displays of every shape: the phone shape whole where it fits,
// otherwise the largest exact 9:16 within 90 % of the usable height and the usable width.
#include "app/window/window_fit.h"

#include <gtest/gtest.h>

namespace {

using app::window::FitToDisplay;
using app::window::WindowSize;

TEST(WindowFit, OpensAtThePhoneSizeWhereItFitsAndShrinksIn916WhereItDoesNot) {
  constexpr WindowSize kPhone{540, 960};
  const struct {
    const char* display;
    WindowSize usable;
    WindowSize opened;
  } cases[] = {
      {"a 1366x768 laptop under a 28 px panel", {1366, 740}, {369, 656}},
      {"a 1080p monitor under a 40 px panel", {1920, 1040}, {522, 928}},
      {"a 1440p monitor", {2560, 1400}, {540, 960}},
      {"exactly tall enough: 90 % of 1067 is 960", {1280, 1067}, {540, 960}},
      {"a narrow portrait strip: the width decides", {300, 2000}, {297, 528}},
      {"a display that reports no usable area", {0, 0}, {540, 960}},
      {"a tiny display still gets a window", {8, 8}, {9, 16}},
  };
  for (const auto& c : cases) {
    const WindowSize size = FitToDisplay(kPhone, c.usable);
    EXPECT_EQ(size, c.opened) << c.display << ": " << size.width << "x" << size.height;
    EXPECT_LE(size.height, c.usable.height > 0 ? std::max(16, static_cast<int>(c.usable.height * 0.9)) : 960) << c.display;
    EXPECT_EQ(size.width * 16, size.height * 9) << c.display << " keeps 9:16";
  }
}

}  // namespace
