#include "platform/cams/timeline_director.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace cams {

void TimelineDirector::Play() {
  if (state_ == PlayState::Playing) return;
  if (state_ == PlayState::Stopped) time_ = 0;
  state_ = PlayState::Playing;
  Evaluate();
}

void TimelineDirector::Pause() {
  if (state_ == PlayState::Playing) state_ = PlayState::Paused;
}

void TimelineDirector::Stop() {
  if (state_ == PlayState::Stopped) return;
  state_ = PlayState::Stopped;
  time_ = 0;
  ReleaseShots();
}

void TimelineDirector::ReleaseShots() {
  for (ShotClip& clip : shots)
    if (VirtualCamera* c = clip.camera.Get()) c->SetPriority(offShotPriority);
}

void TimelineDirector::Evaluate() {
  // A camera is on shot when any of its clips holds the playhead; the first such clip gives the priority.
  for (ShotClip& clip : shots) {
    VirtualCamera* camera = clip.camera.Get();
    if (!camera) continue;
    const ShotClip* on = nullptr;
    for (const ShotClip& other : shots)
      if (other.camera.Get() == camera && time_ >= other.start && time_ < other.end) {
        on = &other;
        break;
      }
    camera->SetPriority(on ? on->priority : offShotPriority);
  }
  for (MoveClip& clip : moves) {
    engine::GameObject* target = clip.target.Get();
    if (!target || time_ < clip.start) continue;
    const float length = clip.end - clip.start;
    const float t = length > 0 ? std::fmin(1.0f, (time_ - clip.start) / length) : 1.0f;
    target->transform().SetPosition(engine::Vector3::Lerp(clip.from, clip.to, t));
  }
}

void TimelineDirector::Update() {
  if (state_ != PlayState::Playing) return;
  time_ += engine().time().deltaTime;
  if (time_ < duration) {
    Evaluate();
    return;
  }
  switch (extrapolationMode) {
    case DirectorWrapMode::None:
      time_ = duration;
      Evaluate();
      Stop();
      break;
    case DirectorWrapMode::Hold:
      time_ = duration;
      Evaluate();
      break;
    case DirectorWrapMode::Loop:
      time_ = duration > 0 ? std::fmod(time_, duration) : 0;
      Evaluate();
      break;
  }
}

void TimelineDirector::VisitRefs(engine::RefVisitor& v) {
  for (ShotClip& c : shots) v(c.camera);
  for (MoveClip& c : moves) v(c.target);
}

}  // namespace cams
