#pragma once
// Plays a timeline of a fixed duration in game time. Two kinds of track:
//   shots  while the playhead is inside a shot clip its camera has the clip's priority, outside
//          every clip of that camera it has offShotPriority (the camera brain then picks the live
//          one as usual); stopping gives every shot camera offShotPriority
//   moves  inside a move clip its target's world position goes linearly from `from` to `to`;
//          once the playhead is past the clip it stays at `to`
//
//   | state   | Play()                     | Pause()         | Stop()                 | each frame  |
//   |---------|----------------------------|-----------------|------------------------|-------------|
//   | Stopped | Playing from time 0        | -               | -                      | -           |
//   | Playing | -                          | Paused, kept    | Stopped, time 0        | time += dt  |
//   | Paused  | Playing from the kept time | -               | Stopped, time 0        | -           |
//
// Reaching the duration while playing, by wrap mode: None evaluates the last moment and stops by
// itself (state Stopped); Hold stays Playing at the end; Loop starts again from the remainder.
// Play evaluates at once, so the first shot is live in the frame Play is called.
//
// The move clips are set as a whole (SetMoves) so the director can prepare them: when every clip
// with a target moves the same one (a camera's pass, the usual case), the clip to apply is found
// from the playhead by a search over the clips ordered by start, not by walking the whole list
// every frame.
#include <span>
#include <vector>

#include "platform/cams/virtual_camera.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace cams {

enum class PlayState { Stopped, Playing, Paused };
enum class DirectorWrapMode { None, Hold, Loop };

struct ShotClip {
  engine::Ref<VirtualCamera> camera;
  float start = 0;
  float end = 0;
  int priority = 20;
};

struct MoveClip {
  engine::Ref<engine::GameObject> target;
  float start = 0;
  float end = 0;
  engine::Vector3 from;
  engine::Vector3 to;
};

class TimelineDirector : public engine::Behaviour<TimelineDirector> {
 public:
  float duration = 0;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  int offShotPriority = 0;
  std::vector<ShotClip> shots;
  const std::vector<MoveClip>& Moves() const { return moves_; }
  void SetMoves(std::vector<MoveClip> clips);

  PlayState state() const { return state_; }
  float time() const { return time_; }
  void Play();
  void Pause();
  void Stop();
  // Applies the tracks at the current time.
  void Evaluate();

  void Update() override;
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  void ReleaseShots();
  engine::Vector3 MovePosition(const MoveClip& clip) const;
  // The move clips before `end` that the playhead has reached, in list order, but for targets in skip.
  void EvaluateMovesInOrder(std::size_t end, std::span<const engine::GameObject* const> skip);
  // The one-target case: the clip to apply once the playhead reaches `start`.
  struct Reach {
    float start;
    std::size_t clip;
  };
  // Fills reach_ when the clips qualify; leaves it empty otherwise (the general walk).
  void PrepareSingleTarget();

  std::vector<MoveClip> moves_;
  // By start (ties in list order); each entry's clip is the latest in list order among the clips
  // up to it, so the last entry at or before the playhead names the clip to apply.
  std::vector<Reach> reach_;
  PlayState state_ = PlayState::Stopped;
  float time_ = 0;
};

}  // namespace cams
