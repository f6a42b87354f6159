#pragma once
// Handle of one tween made by a TweenManager. Cheap to copy; a default-constructed handle is no
// tween. Every call on a handle whose tween has ended (completed, killed, dropped with its target)
// or whose manager is gone is a no-op, so handles can be kept without tracking their tween.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tween/ease.h"

namespace tween {

class TweenManager;

class Tween {
 public:
  Tween() = default;

  // Replaces the curve for the rest of the run (the default is the manager's DefaultEase()).
  Tween& SetEase(Ease e);
  // Replaces the completion callback. It runs once, after the end value is set.
  Tween& OnComplete(std::function<void()> fn);
  // Game-time seconds before the tween starts (reads its start value). Has no effect once the tween
  // has started. Throws std::invalid_argument unless finite and >= 0.
  Tween& SetDelay(float seconds);

  // Stops the tween. complete = true first sets the end value and runs the completion callback,
  // unless the target has been destroyed (then it is dropped as if it had never been).
  void Kill(bool complete = false);
  // True while waiting out its delay or running, and its target is alive.
  bool IsActive() const;

 private:
  friend class TweenManager;
  Tween(TweenManager* manager, std::weak_ptr<const void> alive, std::uint32_t index, std::uint32_t generation)
      : manager_(manager), alive_(std::move(alive)), index_(index), generation_(generation) {}
  TweenManager* Manager() const { return alive_.expired() ? nullptr : manager_; }

  TweenManager* manager_ = nullptr;
  std::weak_ptr<const void> alive_;  // expires with the manager
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace tween
