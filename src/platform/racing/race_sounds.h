#pragma once
// The race's one-shot sounds, on the race handler's object: a crash when the run ends in a crash
// (Racing to Crashed, whatever raised player-died) and a whoosh for every near miss the race
// counts. Both are heard the same everywhere (they are the player's own events) and made through
// the audio-source factory at Start; a repeated event plays its clip again from the start.
// An empty clip field leaves that sound out.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/media/audio_source.h"

namespace racing {

class RaceHandler;

class RaceSounds : public engine::Behaviour<RaceSounds> {
 public:
  std::string crashClip, nearMissClip;

  void Start() override;
  void LateUpdate() override;
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  engine::Ref<media::AudioSource> crash_, nearMiss_;
  int nearMisses_ = 0;
  bool crashed_ = false;
};

}  // namespace racing
