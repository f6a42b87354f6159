/*
 * Averages the frame rate over windows of at least half a second and writes the rounded result to
 * the label on the same object.
 */
#include "platform/ui/fps_counter.h"

#include <charconv>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace ui {

void FPSCounter::Update() {
  ++frames_;
  elapsed_ += engine().time().realDeltaTime;
  if (elapsed_ < kRefreshSeconds) return;
  // 31 frames in 0.51 s give 60.78, shown as 61.
  const long fps = std::lround(static_cast<float>(frames_) / elapsed_);
  frames_ = 0;
  elapsed_ = 0;
  if (Text* label = GetComponent<Text>()) {
    char buffer[32] = "FPS: ";
    auto [end, error] = std::to_chars(buffer + 5, buffer + sizeof buffer, fps);
    if (error == std::errc{}) label->text.assign(buffer, end);
  }
}

}  // namespace ui
