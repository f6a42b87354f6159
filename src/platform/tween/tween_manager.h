#pragma once
// The engine's tweens: values of engine objects animated over game time, advanced at the engine's
// subsystem stage (after routines and invocations, before end of frame). One manager per engine,
// made on first use by TweenManager::Of(engine).
//
// Contract:
//  - Target. Every tween is bound to a target object (a GameObject, or a component attached to one,
//    of any engine). Once the target is destroyed (pending destroy or removed; for a component, also
//    its GameObject) the tween is dropped silently: no further getter or setter call, no
//    completion. KillTweensOf matches the target object exactly.
//  - Start. The start value is read by the getter when the tween starts, at its first update after
//    its delay has passed, not when it is made.
//  - Time. Game time (Time::deltaTime, scaled). A tween advances by the game time that passes after
//    it is made: one made during a frame (say from Update) starts in that frame's update without
//    advancing; one made between frames advances by the next frame's deltaTime.
//  - Zero length. A tween of duration 0 sets the end value on the manager's next update and completes.
//  - End. The last value set is the end value exactly; then the completion callback runs, once.
//  - Re-entrancy. Getters, setters and callbacks may make, kill and complete tweens (their own too).
//    Tweens made during an update first run in the next one.
//  - Errors. An exception leaving a getter, setter or callback during Tick is logged at error level
//    and ends that tween; the other tweens still run.
//  - Cost. After warm-up an update allocates nothing: tweens live in slots reused once freed. Making
//    a tween may allocate (its functions, a new slot). A running tween's update reads two cache
//    lines of its slot and, in a frame that freed no object and has none pending destruction,
//    nothing of its target but what the setter writes.
//  - Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace tween {

class TweenManager : public engine::Subsystem {
 public:
  // Made by engine.Extension<TweenManager>() (use Of); reads the default ease from the setting
  // "tweenDefaultEase" (OutQuad when the key is not declared; an unknown name is logged and OutQuad
  // used).
  explicit TweenManager(engine::Engine& e);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  static TweenManager& Of(engine::Engine& e);

  // Animates from getter() (read when the tween starts) to endValue over duration seconds of game
  // time. Throws std::invalid_argument for an empty getter or setter, or a duration that is not
  // finite and >= 0.
  Tween To(engine::Object& target, std::function<float()> getter, std::function<void(float)> setter, float endValue,
           float duration);
  Tween To(engine::Object& target, std::function<engine::Vector2()> getter,
           std::function<void(engine::Vector2)> setter, engine::Vector2 endValue, float duration);
  Tween To(engine::Object& target, std::function<engine::Vector3()> getter,
           std::function<void(engine::Vector3)> setter, engine::Vector3 endValue, float duration);
  Tween To(engine::Object& target, std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
           engine::Color endValue, float duration);

  // Kills every tween whose target is exactly this object (see Tween::Kill); returns how many.
  int KillTweensOf(const engine::Object& target, bool complete = false);
  // Tweens waiting out a delay or running whose target is alive.
  std::size_t ActiveCount() const;
  Ease DefaultEase() const { return defaultEase_; }

  void Tick(const engine::Time& time) override;

 private:
  friend class Tween;
  struct Slot;
  class BusyScope;

  template <class V>
  Tween Make(engine::Object& target, std::function<V()> getter, std::function<void(V)> setter, V endValue,
             float duration);
  Slot* Live(std::uint32_t index, std::uint32_t generation) const;
  bool TargetAlive(const Slot& s) const;
  bool TargetNotPendingDestroy(const Slot& s) const;
  void Advance(std::uint32_t index, float dt);
  template <class Step>
  void Guarded(std::uint32_t index, Step&& step);
  void Complete(std::uint32_t index);
  void Kill(std::uint32_t index, bool complete);
  void Retire(std::uint32_t index);
  void Release(std::uint32_t index);
  void FlushRetired();

  // Behind Tween's methods.
  void SetEaseOf(std::uint32_t index, std::uint32_t generation, Ease ease);
  void SetOnCompleteOf(std::uint32_t index, std::uint32_t generation, std::function<void()> fn);
  void SetDelayOf(std::uint32_t index, std::uint32_t generation, float seconds);
  void KillOne(std::uint32_t index, std::uint32_t generation, bool complete);
  bool IsActive(std::uint32_t index, std::uint32_t generation) const;

  engine::Engine& engine_;
  Ease defaultEase_ = Ease::OutQuad();
  std::vector<std::unique_ptr<Slot>> slots_;  // stable addresses: a running setter's slot never moves
  std::vector<std::uint32_t> freeSlots_;      // capacity kept >= slots_.size(): pushing never allocates
  std::vector<std::uint32_t> retired_;        // ended while busy; freed when the outermost busy scope ends
  int busy_ = 0;                              // Tick / KillTweensOf / Kill in progress (nesting depth)
  std::uint64_t tickSerial_ = 0;              // updates started so far
  std::size_t live_ = 0;                      // slots Pending or Running
  std::uint64_t tokensAskedAt_ = ~std::uint64_t{0};  // engine hierarchy revision when Tick last asked every target's token
  std::shared_ptr<const void> alive_;         // handles hold it weakly
};

}  // namespace tween
