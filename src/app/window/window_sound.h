#pragma once
// The window's sound: the device, the build's clips (synthesised when the window opens) and the
// player that hears the engine's audio sources. Update once per frame after the tick; with no
// device it does nothing.
// Lifetime: the device's thread reads the clips and the samples of the engine's video sound
// tracks until the device closes (a voice's stop reaches it only on its next buffer), so Close
// comes before the session ends; the destructor closes too, before the clips go.
#include <optional>
#include <vector>

#include "app/window/audio_device.h"
#include "app/window/sound_player.h"
#include "content/sound_clips.h"

namespace engine {
class Engine;
}

namespace app::window {

class WindowSound {
 public:
  WindowSound();
  ~WindowSound() { Close(); }
  WindowSound(const WindowSound&) = delete;
  WindowSound& operator=(const WindowSound&) = delete;
  // Silences the voices and stops the device: nothing reads a sample after it returns.
  void Close() {
    player_.reset();
    device_.Close();
  }
  void Update(engine::Engine& e) {
    if (player_) player_->Update(e);
  }

 private:
  AudioDevice device_;
  std::vector<content::SoundClip> clips_;
  std::optional<SoundPlayer> player_;
};

}  // namespace app::window
