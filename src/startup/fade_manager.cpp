/*
 * Runs a fade as a small state machine: a start call finds the image and resets the progress, then
 * each frame moves the progress and repaints until it passes an end.
 */
#include "startup/fade_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

void FadeManager::Awake() { Singleton::Claim(*this); }

void FadeManager::Fade(bool showing, float fadeDuration) {
  engine::GameObject* object = engine().Find("FadeImage");
  ui::Image* image = object ? object->GetComponent<ui::Image>() : nullptr;
  if (!image) {
    engine::Log::Error("FadeManager: no active \"FadeImage\" object with an image; fade skipped");
    return;
  }
  // State changes only from here on, so a skipped fade leaves a running one untouched.
  fadeImage = image;
  isShowing = showing;
  isInTransition = true;
  duration = fadeDuration;
  transition = showing ? 0.0f : 1.0f;
}

void FadeManager::Update() {
  if (!isInTransition) return;
  const float rate = duration > 0 ? 1.0f / duration : std::numeric_limits<float>::infinity();
  const float step = engine().time().deltaTime * rate;
  if (!std::isnan(step)) transition += isShowing ? step : -step;  // 0 × inf: a paused frame is no step
  if (ui::Image* image = fadeImage.Get()) {
    image->color = engine::Color::Lerp(engine::Color::Clear(), engine::Color::Black(),
                                       std::clamp(transition, 0.0f, 1.0f));
  }
  // The comparisons are strict because a fade starts exactly on 0 or 1: including the ends would
  // stop it on a paused first frame.
  if (transition > 1 || transition < 0) isInTransition = false;
}
