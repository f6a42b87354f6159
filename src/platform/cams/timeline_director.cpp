#include "platform/cams/timeline_director.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "platform/engine/engine.h"

namespace cams {

void TimelineDirector::SetMoves(std::vector<MoveClip> clips) {
  moves_ = std::move(clips);
  PrepareSingleTarget();
}

// A clip without a target never writes (its reference stays empty), so it is left out. A NaN
// start cannot be ordered; the general walk keeps its meaning (such a clip is always reached).
void TimelineDirector::PrepareSingleTarget() {
  reach_.clear();
  const engine::GameObject* target = nullptr;
  for (const MoveClip& clip : moves_) {
    const engine::GameObject* t = clip.target.Get();
    if (!t) continue;
    if ((target && t != target) || std::isnan(clip.start)) {
      reach_.clear();
      return;
    }
    target = t;
    reach_.push_back({clip.start, static_cast<std::size_t>(&clip - moves_.data())});
  }
  std::stable_sort(reach_.begin(), reach_.end(), [](const Reach& a, const Reach& b) { return a.start < b.start; });
  for (std::size_t i = 1; i < reach_.size(); ++i) reach_[i].clip = std::max(reach_[i].clip, reach_[i - 1].clip);
}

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

inline engine::Vector3 TimelineDirector::MovePosition(const MoveClip& clip) const {
  const float length = clip.end - clip.start;
  const float t = length > 0 ? std::min(1.0f, (time_ - clip.start) / length) : 1.0f;
  return engine::Vector3::Lerp(clip.from, clip.to, t);
}

void TimelineDirector::Evaluate() {
  // A camera is on shot when any of its clips holds the playhead; the first such clip gives the priority.
  for (ShotClip& clip : shots) {
    VirtualCamera* camera = clip.camera.Get();
    if (!camera) continue;
    const ShotClip* on = nullptr;
    for (const ShotClip& other : shots)
      if (time_ >= other.start && time_ < other.end && (&other == &clip || other.camera.Get() == camera)) {
        on = &other;
        break;
      }
    camera->SetPriority(on ? on->priority : offShotPriority);
  }
  if (!reach_.empty()) {
    // Past every start at or before the playhead (all of them for a NaN playhead, as below).
    const auto after = std::upper_bound(reach_.begin(), reach_.end(), time_,
                                        [](float t, const Reach& r) { return t < r.start; });
    if (after == reach_.begin()) return;
    const MoveClip& clip = moves_[std::prev(after)->clip];
    if (engine::GameObject* target = clip.target.Get()) target->transform().SetPosition(MovePosition(clip));
    return;
  }
  // Every clip the playhead has reached writes its target in list order, so a target ends at its
  // last such clip's value. Walking back to front writes that value alone: a looping pass of
  // eight legs is one write a frame, not up to eight. With more distinct targets than `written`
  // holds, the clips left go in list order, skipping the targets already written.
  constexpr std::size_t kTracked = 8;
  const engine::GameObject* written[kTracked];
  std::size_t writtenCount = 0;
  for (std::size_t i = moves_.size(); i-- > 0;) {
    const MoveClip& clip = moves_[i];
    if (time_ < clip.start) continue;
    engine::GameObject* target = clip.target.Get();
    if (!target || std::find(written, written + writtenCount, target) != written + writtenCount) continue;
    if (writtenCount == kTracked) {
      EvaluateMovesInOrder(i + 1, {written, writtenCount});
      return;
    }
    written[writtenCount++] = target;
    target->transform().SetPosition(MovePosition(clip));
  }
}

void TimelineDirector::EvaluateMovesInOrder(std::size_t end, std::span<const engine::GameObject* const> skip) {
  for (std::size_t i = 0; i < end; ++i) {
    const MoveClip& clip = moves_[i];
    engine::GameObject* target = clip.target.Get();
    if (!target || time_ < clip.start || std::find(skip.begin(), skip.end(), target) != skip.end()) continue;
    target->transform().SetPosition(MovePosition(clip));
  }
}

void TimelineDirector::Update() {
  if (state_ != PlayState::Playing) return;
  time_ += gameObject().engine().time().deltaTime;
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
  for (MoveClip& c : moves_) v(c.target);
}

}  // namespace cams
