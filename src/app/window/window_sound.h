#pragma once
// The window's sound: the device, the build's clips (synthesised when the window opens) and the
// player that hears the engine's audio sources. Update once per frame after the tick; with no
// device it does nothing.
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
  void Update(engine::Engine& e) {
    if (player_) player_->Update(e);
  }

 private:
  AudioDevice device_;
  std::vector<content::SoundClip> clips_;
  std::optional<SoundPlayer> player_;
};

}  // namespace app::window
