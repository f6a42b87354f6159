/*
 * Pointer and key input both end as the same pair of pointer events on a scene object. A press
 * finds its target and stores it, in pressed_ for the pointer or in a heldKeys_ slot for a key,
 * and the release goes to that stored target rather than to a new lookup. A key release always
 * asks for a click, while a pointer release first compares the stored target with hovered_.
 */
#include "app/window/input_router.h"

#include "app/controls.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"

namespace app::window {

namespace {

// The nearest object from the hit one upwards that takes pointer input.
engine::GameObject* PointerTarget(const ui::UiLayout& layout, float x, float y) {
  const ui::UiItem* hit = layout.HitTest(x, y);
  // A miss starts t at null, so the loop is skipped and empty space gives nullptr.
  for (engine::Transform* t = hit ? &hit->object->transform() : nullptr; t; t = t->parent())
    if (TakesPointer(t->gameObject())) return &t->gameObject();
  return nullptr;
}

ui::PointerEventData At(float x, float y) { return {{x, y}, 0}; }

// Pointer-up goes out before the click, and a target without a Button gets the pointer-up alone.
void Release(engine::GameObject& target, bool click, ui::PointerEventData data) {
  ui::SendPointerUp(target, data);
  if (!click) return;
  if (auto* button = target.GetComponent<ui::Button>()) button->Press();
}

}  // namespace

const KeyBinding* BindingForKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP: case SDLK_w: return &BindingOf(BoundKey::Gas);
    case SDLK_DOWN: case SDLK_s: return &BindingOf(BoundKey::Brake);
    case SDLK_LEFT: case SDLK_a: return &BindingOf(BoundKey::Left);
    case SDLK_RIGHT: case SDLK_d: return &BindingOf(BoundKey::Right);
    case SDLK_n: return &BindingOf(BoundKey::Nitrous);
    case SDLK_c: return &BindingOf(BoundKey::SwitchCam);
    case SDLK_ESCAPE: return &BindingOf(BoundKey::Back);
    default: return nullptr;
  }
}

std::span<const std::string_view> ButtonsForKey(SDL_Keycode key) {
  const KeyBinding* binding = BindingForKey(key);
  return binding ? binding->buttons : std::span<const std::string_view>{};
}

void InputRouter::PointerDown(const ui::UiLayout& layout, float x, float y) {
  engine::GameObject* target = PointerTarget(layout, x, y);
  hovered_ = target;
  pressed_ = target;
  if (target) ui::SendPointerDown(*target, At(x, y));
}

void InputRouter::PointerUp(const ui::UiLayout& layout, float x, float y) {
  engine::GameObject* target = pressed_.Get();
  pressed_ = nullptr;
  // This must come before the comparison below: hovered_ has to name what lies under the release
  // point, not what the last move found.
  hovered_ = PointerTarget(layout, x, y);
  if (target) Release(*target, hovered_.Get() == target, At(x, y));
}

void InputRouter::PointerMove(const ui::UiLayout& layout, float x, float y) { hovered_ = PointerTarget(layout, x, y); }

void InputRouter::KeyDown(engine::Engine& e, SDL_Keycode key) {
  for (const HeldKey& held : heldKeys_)
    if (held.key == key) return;  // auto-repeat
  const KeyBinding* binding = BindingForKey(key);
  engine::GameObject* target = binding ? KeyTarget(e, *binding) : nullptr;
  if (!target) return;
  // Key 0 marks a free slot. Up and W share a binding, so holding both can fill two slots with one
  // target, which then gets a pointer-down and a pointer-up for each key.
  for (HeldKey& slot : heldKeys_)
    if (slot.key == 0) {
      slot = {key, target};
      ui::SendPointerDown(*target);
      return;
    }
  // More keys held than slots: this one is ignored until one is released.
}

void InputRouter::KeyUp(engine::Engine&, SDL_Keycode key) {
  for (HeldKey& held : heldKeys_) {
    if (held.key != key) continue;
    // Take the target out first, because resetting the slot drops it.
    engine::GameObject* target = held.target.Get();
    held = {};
    if (target) Release(*target, true, {});
  }
}

}  // namespace app::window
