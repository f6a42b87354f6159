/*
 * Binds widget and transform values to the engine's tweens: each function pairs a getter with a
 * setter, hands both to TweenManager::To and returns the resulting handle. No value is read here,
 * so a delayed tween starts from whatever the widget holds when the delay ends. The Transform
 * moves are bound to the GameObject, so KillTweensOf needs that object, not the transform, and
 * stops those moves together.
 */
#include "platform/tween/widget_tweens.h"

#include "platform/engine/engine.h"
#include "platform/tween/tween_manager.h"

namespace tween {

// The getters and setters hold raw pointers: the manager calls them only while the target lives.

Tween FadeAlpha(ui::CanvasGroup& group, float to, float duration) {
  ui::CanvasGroup* g = &group;
  // Spelling out the getter's std::function type fixes the value type, and with it the overload of
  // To.
  return TweenManager::Of(group.engine())
      .To(group, std::function<float()>([g] { return g->alpha; }), [g](float v) { g->alpha = v; }, to, duration);
}

Tween Color(ui::Image& image, engine::Color to, float duration) {
  ui::Image* i = &image;
  // The setter writes the whole color, alpha included, so a FadeAlpha running on the same image
  // competes with it for color.a.
  return TweenManager::Of(image.engine())
      .To(image, std::function<engine::Color()>([i] { return i->color; }), [i](engine::Color v) { i->color = v; },
          to, duration);
}

Tween MoveAnchored(ui::RectTransform& rect, engine::Vector2 to, float duration) {
  ui::RectTransform* r = &rect;
  return TweenManager::Of(rect.engine())
      .To(rect, std::function<engine::Vector2()>([r] { return r->anchoredPosition; }),
          [r](engine::Vector2 v) { r->anchoredPosition = v; }, to, duration);
}

Tween MoveLocal(engine::Transform& t, engine::Vector3 to, float duration) {
  engine::Transform* tr = &t;
  engine::GameObject& object = t.gameObject();
  return TweenManager::Of(object.engine())
      .To(object, std::function<engine::Vector3()>([tr] { return tr->localPosition; }),
          [tr](engine::Vector3 v) { tr->localPosition = v; }, to, duration);
}

namespace {

// Tweens one axis (&Vector3::x, y or z) of the local position.
Tween MoveLocalAxis(engine::Transform& t, float engine::Vector3::* axis, float to, float duration) {
  engine::Transform* tr = &t;
  engine::GameObject& object = t.gameObject();
  // Only the chosen component is written: MoveLocalX to 5 from (1, 2, 3) ends at (5, 2, 3), and a
  // MoveLocalY can run beside it.
  return TweenManager::Of(object.engine())
      .To(object, std::function<float()>([tr, axis] { return tr->localPosition.*axis; }),
          [tr, axis](float v) { tr->localPosition.*axis = v; }, to, duration);
}

}  // namespace

Tween MoveLocalX(engine::Transform& t, float to, float duration) {
  return MoveLocalAxis(t, &engine::Vector3::x, to, duration);
}

Tween MoveLocalY(engine::Transform& t, float to, float duration) {
  return MoveLocalAxis(t, &engine::Vector3::y, to, duration);
}

Tween Move(engine::Transform& t, engine::Vector3 to, float duration) {
  engine::Transform* tr = &t;
  engine::GameObject& object = t.gameObject();
  // The end is a world point, so a parent moving meanwhile does not shift it, while a MoveLocal
  // would be carried along.
  return TweenManager::Of(object.engine())
      .To(object, std::function<engine::Vector3()>([tr] { return tr->position(); }),
          [tr](engine::Vector3 v) { tr->SetPosition(v); }, to, duration);
}

Tween FadeAlpha(ui::Image& image, float to, float duration) {
  ui::Image* i = &image;
  return TweenManager::Of(image.engine())
      .To(image, std::function<float()>([i] { return i->color.a; }), [i](float v) { i->color.a = v; }, to, duration);
}

}  // namespace tween
