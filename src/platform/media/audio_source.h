#pragma once
// Stand-in for the engine's audio source: it keeps what the game sets and whether it plays, so the
// headless host and tests can read it; the window host may give it a voice later.
#include <string>

#include "platform/engine/component.h"

namespace media {

class AudioSource : public engine::Behaviour<AudioSource> {
 public:
  std::string clip;   // name of the clip; empty for none
  float volume = 1;   // 0..1
  bool loop = false;
  bool playOnAwake = false;
  // Keep playing while the listener is paused / ignore the listener's volume.
  bool ignoreListenerPause = false;
  bool ignoreListenerVolume = false;

  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

  void Awake() override {
    if (playOnAwake) Play();
  }
  void OnDisable() override { playing_ = false; }

 private:
  bool playing_ = false;
};

}  // namespace media
