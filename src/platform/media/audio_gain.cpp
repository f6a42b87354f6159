/*
 * Multiplies the volume factors into one gain, each volume clamped so that none can amplify. The
 * distance part fades linearly and is then weighted by the spatial blend.
 */
#include "platform/media/audio_gain.h"

#include <algorithm>

namespace media {

namespace {
float Unit(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

float DistanceGain(const AudioSource& source, float distance) {
  const float blend = Unit(source.spatialBlend);
  if (blend == 0) return 1;
  float fade = 0;
  if (distance <= source.minDistance) fade = 1;
  else if (distance < source.maxDistance)
    fade = (source.maxDistance - distance) / (source.maxDistance - source.minDistance);
  return 1 - blend * (1 - fade);
}

float AudibleGain(const AudioSource& source, float distance, const Listener& listener, const AudioMixer& mixer) {
  if (mixer.muted) return 0;
  const float listenerVolume = source.ignoreListenerVolume ? 1 : Unit(listener.volume);
  return Unit(source.volume) * listenerVolume * mixer.GroupVolume(source.group) * DistanceGain(source, distance);
}

}  // namespace media
