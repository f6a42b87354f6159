/*
 * Checks how the gameplay HUD folds away for the intro and returns after it, along with the
 * cinematic bars and the screen fader. MakeHud() builds the interface in the same engine as a
 * CamRig, whose director decides when the intro ends. The tests then step frames of chosen length
 * and compare positions and alpha values with where the tweens should be. The rig has to be built
 * first, and a long intro keeps the HUD folded while a short one brings it home.
 */
#include "cameras/gameplay_ui_fold.h"

#include <gtest/gtest.h>

#include "cameras/cam_rig.h"

namespace {

using camtest::CamRig;

// These pointers refer to objects in the rig's engine and own nothing, so a Hud is usable only
// while its rig lives.
struct Hud {
  ui::RectTransform *left, *right, *bottom, *top, *low;
  ui::Image* fader;
  ui::Canvas* faderCanvas;
  GameplayUIFold* fold;
};

ui::RectTransform* Rect(engine::Engine& e, const char* name, engine::Vector3 at, bool image = false) {
  engine::GameObject& o = e.CreateObject(name);
  o.transform().localPosition = at;
  if (image) o.AddComponent<ui::Image>();
  return &o.AddComponent<ui::RectTransform>();
}

Hud MakeHud(engine::Engine& e, float topY = 300, float bottomY = -300) {
  // The scope stays open until the function returns, so the fold's creation steps find the targets
  // assigned below.
  engine::Engine::BuildScope scope(e);
  Hud h;
  h.left = Rect(e, "leftTransform", {});
  h.right = Rect(e, "rightTransform", {});
  h.bottom = Rect(e, "bottomTransform", {});
  // The bars need an Image because their alpha is checked as well as their position.
  h.top = Rect(e, "cinematicTop", {0, topY, 0}, true);
  h.low = Rect(e, "cinematicBottom", {0, bottomY, 0}, true);
  engine::GameObject& canvas = e.CreateObject("screenFaderParent");
  h.faderCanvas = &canvas.AddComponent<ui::Canvas>();
  // Starts switched off, so a test can tell that the fold itself turned it on.
  canvas.SetActive(false);
  h.fader = &e.CreateObject("screenFader", &canvas.transform()).AddComponent<ui::Image>();
  h.fold = &e.CreateObject("GameplayUIFold").AddComponent<GameplayUIFold>();
  h.fold->leftTransform = h.left;
  h.fold->rightTransform = h.right;
  h.fold->bottomTransform = h.bottom;
  h.fold->cinematicTop = h.top;
  h.fold->cinematicBottom = h.low;
  h.fold->screenFader = h.fader;
  h.fold->screenFaderParent = h.faderCanvas;
  return h;
}

TEST(GameplayUIFoldTest, TheHudGroupsJumpOffScreenOnTheFirstTweenUpdateAndTheFaderFadesOut) {
  CamRig rig;
  // An intro of 100 seconds cannot end during the three half-second frames, so nothing calls the
  // groups home.
  rig.Build(100);
  Hud h = MakeHud(rig.e);
  EXPECT_TRUE(h.faderCanvas->gameObject().activeSelf()) << "switched on when created";
  EXPECT_EQ(h.right->transform().localPosition.x, 0) << "not before the tweens' first update";
  rig.Frame(0.5f);
  EXPECT_EQ(h.right->transform().localPosition.x, 500);
  EXPECT_EQ(h.left->transform().localPosition.x, -500);
  EXPECT_EQ(h.bottom->transform().localPosition.y, -1000);
  EXPECT_LT(h.fader->color.a, 1);
  EXPECT_GT(h.fader->color.a, 0);
  rig.Frame(0.5f);
  rig.Frame(0.5f);
  EXPECT_EQ(h.fader->color.a, 0);
}

TEST(GameplayUIFoldTest, AtTheIntroEndTheGroupsComeHomeAndTheBarsMoveTwoHundredFurtherFromWhereTheyAre) {
  CamRig rig;
  rig.Build(1);
  Hud h = MakeHud(rig.e, 340, -260);
  rig.Frame();
  while (rig.director->gameObject().activeSelf()) rig.Frame();  // the intro ends in this frame
  // Quarter-second frames add up to exactly one second.
  for (int frame = 1; frame <= 4; ++frame) {
    // 0.25 has an exact binary form, so four frames reach 1.0 without rounding; sixty frames of
    // 1/60 might land just beside it and move the switch-off by a frame.
    rig.Frame(0.25f);
    if (frame < 4) {
      ASSERT_TRUE(h.faderCanvas->gameObject().activeSelf()) << "frame " << frame;
    }
  }
  EXPECT_FALSE(h.faderCanvas->gameObject().activeSelf()) << "off exactly when the bottom bar's second is over";
  EXPECT_EQ(h.right->transform().localPosition.x, 0);
  EXPECT_EQ(h.left->transform().localPosition.x, 0);
  EXPECT_EQ(h.bottom->transform().localPosition.y, 0);
  // Each bar moves 200 away from its starting height: 340 becomes 540 and -260 becomes -460.
  // Starting off the default 300 shows that the target is relative, not fixed.
  EXPECT_EQ(h.top->transform().localPosition.y, 540);
  EXPECT_EQ(h.low->transform().localPosition.y, -460);
  EXPECT_EQ(h.top->GetComponent<ui::Image>()->color.a, 0);
  EXPECT_EQ(h.low->GetComponent<ui::Image>()->color.a, 0);
}

TEST(GameplayUIFoldTest, MissingTargetsSkipOnlyTheirOwnSteps) {
  CamRig rig;
  rig.Build(0);
  engine::GameObject& o = rig.e.CreateObject("fold");
  auto& fold = o.AddComponent<GameplayUIFold>();
  fold.leftTransform = Rect(rig.e, "left", {});
  // Awake is called by hand because the component was added outside a BuildScope, before the left
  // group was assigned.
  fold.Awake();  // created with only the left group set
  rig.Frame();
  EXPECT_EQ(fold.leftTransform->transform().localPosition.x, -500);
  // 90 frames are 1.5 seconds, more than the one second the move home takes.
  for (int i = 0; i < 90; ++i) rig.Frame();
  EXPECT_EQ(fold.leftTransform->transform().localPosition.x, 0) << "the intro ended in the first frame: home again";
}

}  // namespace
