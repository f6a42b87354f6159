/*
 * Forwards handle calls to the manager as an index and generation, so a handle whose slot now
 * holds a later tween doesn't touch that one.
 */
#include "platform/tween/tween.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/tween/tween_manager.h"

namespace tween {

Tween& Tween::SetEase(Ease e) {
  if (TweenManager* m = Manager()) m->SetEaseOf(index_, generation_, e);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (TweenManager* m = Manager()) m->SetOnCompleteOf(index_, generation_, std::move(fn));
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // Checked before Manager(), so a bad delay throws even when the tween has ended. NaN needs
  // isfinite, as it passes seconds < 0.
  if (!std::isfinite(seconds) || seconds < 0)
    throw std::invalid_argument("tween delay must be a finite number of seconds >= 0, got " + std::to_string(seconds));
  if (TweenManager* m = Manager()) m->SetDelayOf(index_, generation_, seconds);
  return *this;
}

void Tween::Kill(bool complete) {
  if (TweenManager* m = Manager()) m->KillOne(index_, generation_, complete);
}

bool Tween::IsActive() const {
  TweenManager* m = Manager();
  return m && m->IsActive(index_, generation_);
}

}  // namespace tween
