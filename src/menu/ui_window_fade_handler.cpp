/*
 * Runs each fade as a tween on the canvas group's alpha and leaves the work that must wait for the
 * end to its completion callback.
 */
#include "menu/ui_window_fade_handler.h"

#include "platform/engine/game_object.h"
#include "platform/tween/widget_tweens.h"

void UIWindowFadeHandler::FadeIn(bool changeInteractable) {
  if (!canvasGroup) return;
  // The callback captures this Ref instead of the handler, so it touches nothing of the handler
  // and does nothing once the group is gone.
  engine::Ref<ui::CanvasGroup> group = canvasGroup;
  tween::FadeAlpha(*canvasGroup, 1, kFadeSeconds)
      .SetEase(tween::Ease::OutCubic())
      .OnComplete([group, changeInteractable] {
        if (!changeInteractable || !group) return;
        group->interactable = true;
        group->blocksRaycasts = true;
      });
}

void UIWindowFadeHandler::FadeOut(bool changeInteractable) {
  if (!canvasGroup) return;
  if (changeInteractable) {
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
  }
  engine::Ref<ui::CanvasGroup> group = canvasGroup;
  tween::FadeAlpha(*canvasGroup, 0, kFadeSeconds)
      .SetEase(tween::Ease::OutCubic())
      .OnComplete([group] {
        if (group) group->gameObject().SetActive(false);
      });
}
