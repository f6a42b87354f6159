/*
 * Makes up to two audio sources at Start, then compares the race handler's state and near-miss
 * count with those remembered from the last frame and plays a clip on a change.
 */
#include "platform/racing/race_sounds.h"

#include "platform/engine/game_object.h"
#include "platform/racing/audio_source_factory.h"
#include "platform/racing/race_handler.h"

namespace racing {

namespace {

engine::Ref<media::AudioSource> Make(engine::GameObject& holder, const char* name, const std::string& clip) {
  if (clip.empty()) return {};
  return &AudioSourceFactory::NewAudioSource(holder, name, 0, 0, 1, clip, false, false, false);
}

}  // namespace

void RaceSounds::Start() {
  crash_ = Make(gameObject(), "Crash Sound", crashClip);
  nearMiss_ = Make(gameObject(), "Near Miss Sound", nearMissClip);
}

void RaceSounds::LateUpdate() {
  const auto* race = GetComponent<RaceHandler>();
  if (!race) return;
  const bool crashed = race->state() == RaceHandler::State::Crashed || race->state() == RaceHandler::State::GameOver;
  // Crashed and GameOver count as one condition, so moving from one to the other plays nothing
  // more; leaving both rearms the sound.
  if (crashed && !crashed_ && crash_) crash_->Play();
  crashed_ = crashed;
  // Several near misses counted within one frame play the clip once.
  if (race->NearMisses() > nearMisses_ && nearMiss_) nearMiss_->Play();
  nearMisses_ = race->NearMisses();
}

void RaceSounds::VisitRefs(engine::RefVisitor& v) {
  v(crash_);
  v(nearMiss_);
}

}  // namespace racing
