/*
 * Checks the helpers that animate widget and transform properties, using a real engine and its
 * tween manager. A test sets the starting properties, starts several helpers at once, ticks the
 * engine and reads the properties back. The tests also settle which object a helper registers as
 * target, and that a helper for one axis or channel leaves the others to whoever else writes them.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/widget_tweens.h"
#include "platform/ui/widgets.h"

namespace {

using engine::Engine;

engine::Settings LinearByDefault() {
  engine::Settings s;
  // With a linear ease, the value after half the duration is the plain mean of start and end.
  s.Declare("tweenDefaultEase", std::string("Linear"));
  return s;
}

TEST(WidgetTweens, AnimateTheirWidgetValues) {
  Engine e(LinearByDefault());
  engine::GameObject& panel = e.CreateObject("panel");
  auto& group = panel.AddComponent<ui::CanvasGroup>();
  auto& image = panel.AddComponent<ui::Image>();
  auto& rect = panel.AddComponent<ui::RectTransform>();
  group.alpha = 0;
  image.color = engine::Color::Black();
  rect.anchoredPosition = {100, 0};
  panel.transform().localPosition = {0, 0, 10};

  tween::FadeAlpha(group, 1, 1);
  tween::Color(image, engine::Color::White(), 1);
  tween::MoveAnchored(rect, {0, 50}, 1);
  tween::MoveLocal(panel.transform(), {4, 0, 0}, 1);
  EXPECT_EQ(tween::TweenManager::Of(e).ActiveCount(), 4u);
  e.Tick(0.5f);
  EXPECT_FLOAT_EQ(group.alpha, 0.5f);
  // Alpha stays 1 because Black and White are both opaque.
  EXPECT_EQ(image.color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  // Halfway from (100, 0) to (0, 50). The local position likewise goes from z 10 to 0 and is at 5,
  // with x at 2 of 4.
  EXPECT_EQ(rect.anchoredPosition, (engine::Vector2{50, 25}));
  EXPECT_EQ(panel.transform().localPosition, (engine::Vector3{2, 0, 5}));
  e.Tick(0.5f);
  EXPECT_EQ(group.alpha, 1);
  EXPECT_EQ(image.color, engine::Color::White());
  EXPECT_EQ(rect.anchoredPosition, (engine::Vector2{0, 50}));
  EXPECT_EQ(panel.transform().localPosition, (engine::Vector3{4, 0, 0}));
}

// The component is the target of the widget tweens; MoveLocal's is the GameObject.
TEST(WidgetTweens, TargetTheWidgetSoKillTweensOfFindsThem) {
  Engine e(LinearByDefault());
  engine::GameObject& panel = e.CreateObject("panel");
  auto& group = panel.AddComponent<ui::CanvasGroup>();
  tween::TweenManager& m = tween::TweenManager::Of(e);
  tween::FadeAlpha(group, 0, 1);
  tween::MoveLocal(panel.transform(), {1, 1, 1}, 1);
  // Ends the fade only; the move on the same panel is left for the next call to find through the
  // GameObject.
  EXPECT_EQ(m.KillTweensOf(group), 1);
  EXPECT_EQ(m.KillTweensOf(panel), 1);
  tween::Tween fade = tween::FadeAlpha(group, 0, 1);
  e.Destroy(group);
  // No Tick is needed: destroying the component ends the tween as soon as Destroy returns.
  EXPECT_FALSE(fade.IsActive());
}

}  // namespace

namespace {

TEST(WidgetTweens, SingleAxisMovesLeaveTheOtherAxesToOthers) {
  Engine e(LinearByDefault());
  engine::GameObject& parent = e.CreateObject("parent");
  parent.transform().localPosition = {0, 0, 100};
  engine::GameObject& o = e.CreateObject("o", &parent.transform());
  auto& image = o.AddComponent<ui::Image>();
  o.transform().localPosition = {10, 20, 0};
  tween::MoveLocalX(o.transform(), 0, 1);
  // Runs beside the X move on the same transform. If either wrote the whole vector, it would undo
  // the other's axis and the z set below.
  tween::MoveLocalY(o.transform(), 0, 1);
  tween::FadeAlpha(image, 0, 1);
  e.Tick(0.5f);
  o.transform().localPosition.z = 7;  // moved by someone else meanwhile: kept
  e.Tick(0.5f);
  EXPECT_EQ(o.transform().localPosition, (engine::Vector3{0, 0, 7}));
  // The image was never given a colour, so it starts white, and the fade changes alpha alone.
  EXPECT_EQ(image.color, (engine::Color{1, 1, 1, 0}));

  bool done = false;
  tween::Move(o.transform(), {0, 0, 50}, 1).OnComplete([&] { done = true; });
  e.Tick(1);
  EXPECT_EQ(o.transform().position(), (engine::Vector3{0, 0, 50})) << "world position, through the parent";
  // The parent sits at z 100, so world z 50 is local z 50 - 100 = -50.
  EXPECT_EQ(o.transform().localPosition, (engine::Vector3{0, 0, -50}));
  EXPECT_TRUE(done);
}

}  // namespace
