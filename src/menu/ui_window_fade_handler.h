#pragma once
// Fades a panel's canvas group in or out over kFadeSeconds with an out-cubic ease.
//   FadeIn(changeInteractable)   alpha → 1; on completion, when changeInteractable, the group
//                                becomes interactable and blocks pointer input again. The caller
//                                shows the object first; FadeIn does not activate it.
//   FadeOut(changeInteractable)  when changeInteractable, the group stops taking input at once;
//                                alpha → 0; on completion the object is deactivated (always).
// Needs a CanvasGroup on the same object; without one the fades do nothing.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

class UIWindowFadeHandler : public engine::Behaviour<UIWindowFadeHandler> {
 public:
  static constexpr float kFadeSeconds = 0.3f;

  engine::Ref<ui::CanvasGroup> canvasGroup;

  void Awake() override { canvasGroup = GetComponent<ui::CanvasGroup>(); }

  void FadeIn(bool changeInteractable);
  void FadeOut(bool changeInteractable);

  void VisitRefs(engine::RefVisitor& v) override { v(canvasGroup); }
};
