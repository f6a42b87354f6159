/*
 * Fills a bar with elapsed time until the splash's event sets a flag, which stops further updates.
 */
#include "startup/splash_progress.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"
#include "startup/splash_controller.h"

void SplashProgress::OnEnable() {
  KeepWhileEnabled(SplashController::onFirebaseRemoteConfigCallbackComplete.Connect(
      OnFireBaseRemoteConfigCallbackComplete::Bind<&SplashProgress::OnAnswered>(this)));
}

void SplashProgress::Start() {
  // The answer can come between enabling and starting; a caption set then would never be cleared.
  if (!answered_) ui::SetText(caption, kWaitingCaption);
}

void SplashProgress::Update() {
  if (answered_ || !bar) return;
  elapsed_ += engine().time().deltaTime;
  const float fill = timelineSeconds > 0 ? elapsed_ / timelineSeconds : 1;
  // On a bar from 0 to 10, half the timeline shows 5, and the value stops at 9.
  bar->SetValue(std::min(fill, kWaitingCap) * (bar->maxValue - bar->minValue) + bar->minValue);
}

void SplashProgress::OnAnswered() {
  answered_ = true;
  if (bar) bar->SetValue(bar->maxValue);
  if (caption) caption->text.clear();
}

void SplashProgress::VisitRefs(engine::RefVisitor& v) {
  v(bar);
  v(caption);
}
