#pragma once
// The full-screen fade the splash drives: colours the image of the object named "FadeImage" black
// with an opacity that follows the fade's progress, frame by frame in game time.
//
// Progress moves by deltaTime × (1 / duration) per frame and the fade ends on the first frame whose
// progress passes the end (above 1, or below 0), so its last frame paints exactly opaque black
// (or fully clear). A duration of 0 or less ends the fade on its first frame in which game time
// moves; a paused frame (deltaTime 0) moves no fade.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/ui/widgets.h"

class FadeManager : public engine::Behaviour<FadeManager> {
  using Singleton = engine::SceneSingleton<FadeManager, engine::DuplicatePolicy::KeepFirstSpareRest>;

 public:
  // The fade in use in the current engine: the first FadeManager created while none (or a
  // destroyed one) was set. A later one still works as a fade of its own.
  static constexpr Singleton::Field instance{};

  engine::Ref<ui::Image> fadeImage;  // looked up again at each Fade
  bool isInTransition = false;
  float transition = 0;  // 0 clear, 1 black
  bool isShowing = false;  // true: towards black
  float duration = 0;

  void Awake() override;
  void Update() override;
  void VisitRefs(engine::RefVisitor& v) override { v(fadeImage); }

  // Fades towards black (showing) or clear over duration seconds of game time. Logs an error and
  // does nothing when no active "FadeImage" object with an image exists.
  void Fade(bool showing, float duration);
};
