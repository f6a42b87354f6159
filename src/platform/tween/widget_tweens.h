#pragma once
// Tweens of the widget values the game animates, on the engine that owns the widget. The target is
// the component itself (MoveLocal: the transform's GameObject), so the tween ends with it and
// TweenManager::KillTweensOf(component) stops it. Values are set as computed: nothing snaps them to
// whole units.
#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/widgets.h"

namespace tween {

Tween FadeAlpha(ui::CanvasGroup& group, float to, float duration);   // CanvasGroup::alpha
Tween Color(ui::Image& image, engine::Color to, float duration);      // Image::color
Tween MoveAnchored(ui::RectTransform& rect, engine::Vector2 to, float duration);  // anchoredPosition
Tween MoveLocal(engine::Transform& t, engine::Vector3 to, float duration);         // localPosition
// One axis of localPosition; the other two are left to whatever else moves them meanwhile.
Tween MoveLocalX(engine::Transform& t, float to, float duration);
Tween MoveLocalY(engine::Transform& t, float to, float duration);
// World position (Transform::position), read and written through the parents.
Tween Move(engine::Transform& t, engine::Vector3 to, float duration);
Tween FadeAlpha(ui::Image& image, float to, float duration);  // Image::color.a

}  // namespace tween
