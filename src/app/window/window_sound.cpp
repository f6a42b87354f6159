/*
 * Opens the device first, so clips are synthesised only if that succeeds.
 */
#include "app/window/window_sound.h"

namespace app::window {

WindowSound::WindowSound() {
  if (!device_.open()) return;
  clips_ = content::SynthesizeClips();
  player_.emplace(*device_.mixer(), clips_);
}

}  // namespace app::window
