#pragma once
// The vehicle-physics package's audio-source factory: one child object carrying a configured
// media::AudioSource. The stand-in source has no spatial audio, so the distances are accepted and
// not kept. With destroyAfterFinished, the child object is destroyed once a source that played
// stops playing (a looping source never does on its own).
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/media/audio_source.h"

namespace racing {

class AudioSourceFactory {
 public:
  static media::AudioSource& NewAudioSource(engine::GameObject& parent, const std::string& audioName,
                                            float minDistance, float maxDistance, float volume,
                                            const std::string& audioClip, bool loop, bool playNow,
                                            bool destroyAfterFinished);
};

// Destroys its object in the first frame its audio source is found stopped after playing.
class DestroyAfterFinished : public engine::Behaviour<DestroyAfterFinished> {
 public:
  void Update() override;

 private:
  bool sawPlaying_ = false;
};

}  // namespace racing
