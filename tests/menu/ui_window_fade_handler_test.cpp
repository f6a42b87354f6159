/*
 * Checks the fades of a canvas group on a simulated clock of 60 frames a second. Panel puts the
 * group and the fade handler on one object; each test starts a fade, samples it after 9 frames and
 * again after 21, by which time it must have ended.
 */
#include "menu/ui_window_fade_handler.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

struct Panel {
  Panel() {
    engine::GameObject& o = e.CreateObject("shopMenu");
    group = &o.AddComponent<ui::CanvasGroup>();
    fade = &o.AddComponent<UIWindowFadeHandler>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Tick(1 / 60.f);
  }
  engine::Engine e;
  ui::CanvasGroup* group;
  UIWindowFadeHandler* fade;
};

TEST(UIWindowFade, FadeInEasesOutToOpaqueThenTakesInput) {
  for (bool changeInteractable : {true, false}) {
    SCOPED_TRACE(changeInteractable);
    Panel p;
    p.group->alpha = 0;
    p.group->interactable = false;
    p.group->blocksRaycasts = false;
    p.fade->FadeIn(changeInteractable);
    p.Frames(9);  // half way: out-cubic is well past half
    // Out-cubic gives 1 - (1 - 0.5)^3 = 0.875 at the midpoint; a linear fade would be at 0.5 and
    // fail.
    EXPECT_GT(p.group->alpha, 0.75f);
    EXPECT_LT(p.group->alpha, 1);
    EXPECT_FALSE(p.group->interactable);
    p.Frames(12);
    EXPECT_FLOAT_EQ(p.group->alpha, 1);
    // With false, both flags keep the false they were given above, even though the panel is
    // opaque.
    EXPECT_EQ(p.group->interactable, changeInteractable);
    EXPECT_EQ(p.group->blocksRaycasts, changeInteractable);
    EXPECT_TRUE(p.group->gameObject().activeSelf());
  }
}

TEST(UIWindowFade, FadeOutStopsInputFirstAndDeactivatesAtTheEnd) {
  for (bool changeInteractable : {true, false}) {
    SCOPED_TRACE(changeInteractable);
    Panel p;
    p.fade->FadeOut(changeInteractable);
    // No frame has run yet, so FadeOut itself must switch input off.
    EXPECT_EQ(p.group->interactable, !changeInteractable);
    EXPECT_EQ(p.group->blocksRaycasts, !changeInteractable);
    p.Frames(9);
    EXPECT_TRUE(p.group->gameObject().activeSelf());
    // The same curve downwards leaves (1 - 0.5)^3 = 0.125 at the midpoint.
    EXPECT_LT(p.group->alpha, 0.25f);
    p.Frames(12);
    EXPECT_FLOAT_EQ(p.group->alpha, 0);
    EXPECT_FALSE(p.group->gameObject().activeSelf());
  }
}

}  // namespace
