#pragma once
// The engine's audio source: what the game sets (clip, volume, pitch, looping, distances, which
// mixer group) and whether it plays. The headless host keeps it as a record; the window host
// plays every enabled source through the sound device (audio_mixer.h says how it finds them).
//
// Play() starts the clip from its beginning, also when it already plays (a new take: playCount()
// rises, which is how a host tells a restart from a source that simply goes on). A non-looping
// clip plays once: a host that plays it reports the end with Finished(), and isPlaying() turns
// false; headless, nothing plays out, so the record stays playing until Stop().
// Disabling the source (or its object) stops it.
#include <cstdint>
#include <string>

#include "platform/engine/component.h"

namespace media {

// The mixer group a source is heard through; each has its own player-set volume.
enum class AudioGroup { Sound, Music };

class AudioSource : public engine::Behaviour<AudioSource> {
 public:
  std::string clip;   // name of the clip (audio_clips.h); empty for none
  float volume = 1;   // 0..1
  float pitch = 1;    // playback rate: 2 plays an octave up and twice as fast
  bool loop = false;
  bool playOnAwake = false;
  // Keep playing while the listener is paused / ignore the listener's volume.
  bool ignoreListenerPause = false;
  bool ignoreListenerVolume = false;
  // 0: heard the same wherever it stands (2D); 1: fades with its distance from the listener, full
  // within minDistance, linearly down to silence at maxDistance. Between blends the two.
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  AudioGroup group = AudioGroup::Sound;

  void Play() {
    playing_ = true;
    ++playCount_;
  }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  std::uint64_t playCount() const { return playCount_; }
  // The host's report that a non-looping clip has played to its end.
  void Finished() { playing_ = false; }

  void Awake() override {
    if (playOnAwake) Play();
  }
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  std::uint64_t playCount_ = 0;
};

}  // namespace media
