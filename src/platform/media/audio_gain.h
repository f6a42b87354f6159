#pragma once
// How loud a source is heard, as one rule for every host:
//
//   gain = volume × listener volume (unless ignoreListenerVolume) × group volume × distance gain,
//          0 while the mixer is muted
//   distance gain = 1 − spatialBlend × (1 − linear fade), the fade 1 within minDistance, falling
//          linearly to 0 at maxDistance (0 beyond; with maxDistance ≤ minDistance it is 1 within
//          minDistance and 0 beyond)
//
// A listener pause holds every source that does not ignore it: it falls silent where it is and
// resumes from there (HeldByPause). Volumes outside 0..1 count as the nearest end.
#include "platform/media/audio_mixer.h"
#include "platform/media/audio_source.h"

namespace media {

struct Listener {
  float volume = 1;
  bool paused = false;
};

float DistanceGain(const AudioSource& source, float distance);
float AudibleGain(const AudioSource& source, float distance, const Listener& listener, const AudioMixer& mixer);
inline bool HeldByPause(const AudioSource& source, const Listener& listener) {
  return listener.paused && !source.ignoreListenerPause;
}

}  // namespace media
