#pragma once
// The window's opening size: the phone's portrait shape (9:16) at the preferred size, made smaller
// when the display cannot hold it. The usable area is SDL's usable display bounds (the screen less
// panels and docks); the window takes at most kMaxShareOfUsableHeight of its height and never more
// than its width, so the title bar and the panels stay clear (a 540x960 window on a 1366x768 laptop
// would run off the bottom of the screen). The fitted size stays exactly 9:16 (a height in steps
// of 16). A display that reports no usable area keeps the preferred size.
namespace app::window {

struct WindowSize {
  int width = 0, height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

inline constexpr double kMaxShareOfUsableHeight = 0.9;

WindowSize FitToDisplay(WindowSize preferred, WindowSize usable);

}  // namespace app::window
