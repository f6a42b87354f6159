#pragma once
// The splash's progress indicator while the remote configuration is fetched: a bar that fills
// along the splash's stay (timelineSeconds, the SplashController's stayTime) and a caption, both
// shown until the remote answer arrives (onFirebaseRemoteConfigCallbackComplete, fresh or not);
// then the bar reads full and the caption clears. It only shows the fetch: the timeline, the fade
// and the hand-off stay the SplashController's.
//
//   | state    | bar                                           | caption                   |
//   |----------|-----------------------------------------------|---------------------------|
//   | waiting  | elapsed / timelineSeconds, at most kWaitingCap | "Checking for updates..." |
//   | answered | full                                          | empty                     |
// Per frame it writes the bar's value only (no allocation).
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace ui {
class Slider;
class Text;
}  // namespace ui

class SplashProgress : public engine::Behaviour<SplashProgress> {
 public:
  static constexpr float kWaitingCap = 0.9f;  // a bar never reads full before the answer
  static constexpr const char* kWaitingCaption = "Checking for updates...";

  engine::Ref<ui::Slider> bar;
  engine::Ref<ui::Text> caption;
  float timelineSeconds = 1;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void VisitRefs(engine::RefVisitor& v) override;

  bool answered() const { return answered_; }

 private:
  void OnAnswered();

  float elapsed_ = 0;
  bool answered_ = false;
};
