#pragma once
// The engine's audio mixer, one per engine (Engine::Extension<AudioMixer>()): the enabled audio
// sources, the player's volume per group, and the host's mute. What a source is heard at is
// AudibleGain (audio_gain.h); the listener's own volume and pause are Application facts.
//
// Sources add themselves when enabled and leave when disabled, so a host walks sources() each
// frame without searching the scene and without allocating (the list only grows to the most
// sources ever enabled at once). Main thread only.
#include <span>
#include <vector>

#include "platform/media/audio_source.h"

namespace engine {
class Engine;
}

namespace media {

class AudioMixer {
 public:
  explicit AudioMixer(engine::Engine&) { sources_.reserve(64); }

  std::span<AudioSource* const> sources() const { return sources_; }

  // The player's volumes (0..1): soundVolume for everything in AudioGroup::Sound, musicVolume for
  // AudioGroup::Music. Out-of-range values are clamped.
  float GroupVolume(AudioGroup group) const { return group == AudioGroup::Music ? musicVolume_ : soundVolume_; }
  void SetGroupVolume(AudioGroup group, float volume);

  // The host silences everything (the soundtrack too) while the game is in the background.
  bool muted = false;

  void Add(AudioSource& source);
  void Remove(AudioSource& source);

 private:
  std::vector<AudioSource*> sources_;
  float soundVolume_ = 1, musicVolume_ = 1;
};

}  // namespace media
