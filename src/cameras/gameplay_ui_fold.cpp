/*
 * Keeps the side and bottom panels displaced during the intro and slides them in when it ends.
 * Awake sets the starting layout and fades the screen fader out; the handler of the camera
 * controller's completion event then starts all the closing tweens together. A widget that is not
 * set skips its own tweens.
 */
#include "cameras/gameplay_ui_fold.h"

#include "cameras/gameplay_cam_controller.h"
#include "platform/engine/game_object.h"
#include "platform/tween/widget_tweens.h"

namespace {
engine::Transform* TransformOf(const engine::Ref<ui::RectTransform>& rect) {
  return rect ? &rect->transform() : nullptr;
}
}  // namespace

void GameplayUIFold::Awake() {
  if (screenFaderParent) screenFaderParent->gameObject().SetActive(true);
  // A duration of 0 puts the panels at their offsets at once; local 0 is where the handler later
  // brings them.
  if (auto* t = TransformOf(rightTransform)) tween::MoveLocalX(*t, kSideOffset, 0);
  if (auto* t = TransformOf(leftTransform)) tween::MoveLocalX(*t, -kSideOffset, 0);
  if (auto* t = TransformOf(bottomTransform)) tween::MoveLocalY(*t, kBottomOffset, 0);
  if (ui::Image* fader = screenFader.Get()) tween::FadeAlpha(*fader, 0, kFadeSeconds);
}

void GameplayUIFold::OnEnable() {
  KeepWhileEnabled(GameplayCamController::onCompleteIntroGamplayCutScene.Connect(
      GameplayCamController::introGamplayCutScene::Bind<&GameplayUIFold::OnCompleteIntroCutscene>(this)));
}

void GameplayUIFold::OnCompleteIntroCutscene() {
  const tween::Ease inOutSine = tween::Ease::InOutSine();
  if (auto* t = TransformOf(rightTransform)) tween::MoveLocalX(*t, 0, kFoldSeconds).SetEase(inOutSine);
  if (auto* t = TransformOf(leftTransform)) tween::MoveLocalX(*t, 0, kFoldSeconds).SetEase(inOutSine);
  if (auto* t = TransformOf(bottomTransform)) tween::MoveLocalY(*t, 0, kFoldSeconds).SetEase(inOutSine);
  // The bars move relative to where they stand, unlike the panels, which go to an absolute 0.
  if (auto* t = TransformOf(cinematicTop)) tween::MoveLocalY(*t, t->localPosition.y + kBarTravel, kFoldSeconds);
  if (auto* t = TransformOf(cinematicBottom)) {
    // The callback runs after this method has returned, so it captures its own Ref rather than
    // this and checks it again before use. The canvas is switched off at the end of the bottom
    // bar's move, so that step depends on the bar being set.
    engine::Ref<ui::Canvas> faderCanvas = screenFaderParent;
    tween::MoveLocalY(*t, t->localPosition.y - kBarTravel, kFoldSeconds).OnComplete([faderCanvas] {
      if (ui::Canvas* canvas = faderCanvas.Get()) canvas->gameObject().SetActive(false);
    });
  }
  if (cinematicTop)
    if (auto* image = cinematicTop->GetComponent<ui::Image>()) tween::FadeAlpha(*image, 0, kFoldSeconds);
  if (cinematicBottom)
    if (auto* image = cinematicBottom->GetComponent<ui::Image>()) tween::FadeAlpha(*image, 0, kFoldSeconds);
}

void GameplayUIFold::VisitRefs(engine::RefVisitor& v) {
  v(leftTransform);
  v(rightTransform);
  v(bottomTransform);
  v(cinematicTop);
  v(cinematicBottom);
  v(screenFader);
  v(screenFaderParent);
}
