#pragma once
// The vehicle-physics package's audio-source factory: one child object carrying a configured
// media::AudioSource. A source given a maxDistance beyond its minDistance is positional (spatial
// blend 1, fading out with distance from the listener between the two); otherwise (the menu's
// soundtrack: 0 and 0) it is heard the same everywhere. With destroyAfterFinished, the child object is destroyed once a source that played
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
