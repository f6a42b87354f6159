/*
 * Builds a child object at its parent's origin with a configured audio source and, when asked, a
 * component that polls the source each frame and destroys the child once playback has ended.
 */
#include "platform/racing/audio_source_factory.h"

#include "platform/engine/engine.h"

namespace racing {

media::AudioSource& AudioSourceFactory::NewAudioSource(engine::GameObject& parent, const std::string& audioName,
                                                       float minDistance, float maxDistance,
                                                       float volume, const std::string& audioClip, bool loop,
                                                       bool playNow, bool destroyAfterFinished) {
  engine::GameObject& holder = parent.engine().CreateObject(audioName, &parent.transform());
  holder.transform().localPosition = engine::Vector3::Zero();
  auto& source = holder.AddComponent<media::AudioSource>();
  source.clip = audioClip;
  source.volume = volume;
  source.loop = loop;
  source.minDistance = minDistance;
  source.maxDistance = maxDistance;
  // Distances 5 and 50 give 1; 0 and 0, or any equal pair, give 0.
  source.spatialBlend = maxDistance > minDistance ? 1.0f : 0.0f;
  if (playNow) source.Play();
  if (destroyAfterFinished) holder.AddComponent<DestroyAfterFinished>();
  return source;
}

void DestroyAfterFinished::Update() {
  auto* source = GetComponent<media::AudioSource>();
  if (source == nullptr) return;
  if (source->isPlaying()) {
    // A source not yet started also reports not playing, so one made with playNow false is kept
    // until it has been seen playing.
    sawPlaying_ = true;
  } else if (sawPlaying_) {
    engine().Destroy(gameObject());
  }
}

}  // namespace racing
