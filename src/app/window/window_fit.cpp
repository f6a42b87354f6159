#include "app/window/window_fit.h"

#include <algorithm>

namespace app::window {

WindowSize FitToDisplay(WindowSize preferred, WindowSize usable) {
  if (usable.width <= 0 || usable.height <= 0) return preferred;
  const int tallest = static_cast<int>(usable.height * kMaxShareOfUsableHeight);
  const int widest = usable.width;
  if (preferred.height <= tallest && preferred.width <= widest) return preferred;
  // 9:16 in whole pixels: a height of 16 n is n × 9 wide.
  const int steps = std::max(1, std::min(tallest / 16, widest / 9));
  return {steps * 9, steps * 16};
}

}  // namespace app::window
