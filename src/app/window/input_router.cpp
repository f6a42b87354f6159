#include "app/window/input_router.h"

#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"

namespace app::window {

namespace {

constexpr std::string_view kGas[] = {"GAS"};
constexpr std::string_view kBrake[] = {"BRAKE"};
constexpr std::string_view kLeft[] = {"HANDLING_LEFT"};
constexpr std::string_view kRight[] = {"HANDLING_RIGHT"};
constexpr std::string_view kNitrous[] = {"NOS"};
constexpr std::string_view kSwitchCam[] = {"SwitchCam"};
constexpr std::string_view kBack[] = {"backPopup", "noButton", "cancelButton", "ResumeGame", "PauseGame",
                                     "EnableMenu homeMenu", "BackToMenu"};

template <class Handler>
bool Handles(const engine::GameObject& o) {
  for (const auto& c : o.components())
    if (c->isActiveAndEnabled() && dynamic_cast<const Handler*>(c.get())) return true;
  return false;
}

bool TakesPointer(const engine::GameObject& o) {
  return o.GetComponent<ui::Button>() || Handles<ui::IPointerDownHandler>(o) || Handles<ui::IPointerUpHandler>(o);
}

// The nearest object from the hit one upwards that takes pointer input.
engine::GameObject* PointerTarget(const UiLayout& layout, float x, float y) {
  const UiItem* hit = layout.HitTest(x, y);
  for (engine::Transform* t = hit ? &hit->object->transform() : nullptr; t; t = t->parent())
    if (TakesPointer(t->gameObject())) return &t->gameObject();
  return nullptr;
}

ui::PointerEventData At(float x, float y) { return {{x, y}, 0}; }

void Release(engine::GameObject& target, bool click, ui::PointerEventData data) {
  ui::SendPointerUp(target, data);
  if (!click) return;
  if (auto* button = target.GetComponent<ui::Button>(); button && button->enabled()) button->Press();
}

}  // namespace

std::span<const std::string_view> ButtonsForKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP: case SDLK_w: return kGas;
    case SDLK_DOWN: case SDLK_s: return kBrake;
    case SDLK_LEFT: case SDLK_a: return kLeft;
    case SDLK_RIGHT: case SDLK_d: return kRight;
    case SDLK_n: return kNitrous;
    case SDLK_c: return kSwitchCam;
    case SDLK_ESCAPE: return kBack;
    default: return {};
  }
}

void InputRouter::PointerDown(const UiLayout& layout, float x, float y) {
  engine::GameObject* target = PointerTarget(layout, x, y);
  pressed_ = target;
  if (target) ui::SendPointerDown(*target, At(x, y));
}

void InputRouter::PointerUp(const UiLayout& layout, float x, float y) {
  engine::GameObject* target = pressed_.Get();
  pressed_ = nullptr;
  if (target) Release(*target, PointerTarget(layout, x, y) == target, At(x, y));
}

void InputRouter::PointerMove(const UiLayout& layout, float x, float y) { hovered_ = PointerTarget(layout, x, y); }

void InputRouter::KeyDown(engine::Engine& e, SDL_Keycode key) {
  for (const HeldKey& held : heldKeys_)
    if (held.key == key) return;  // auto-repeat
  for (std::string_view name : ButtonsForKey(key)) {
    engine::GameObject* target = e.Find(name);
    if (!target || !TakesPointer(*target)) continue;
    for (HeldKey& slot : heldKeys_)
      if (slot.key == 0) {
        slot = {key, target};
        ui::SendPointerDown(*target);
        return;
      }
    return;  // more keys held than slots: this one is ignored until one is released
  }
}

void InputRouter::KeyUp(engine::Engine&, SDL_Keycode key) {
  for (HeldKey& held : heldKeys_) {
    if (held.key != key) continue;
    engine::GameObject* target = held.target.Get();
    held = {};
    if (target) Release(*target, true, {});
  }
}

}  // namespace app::window
