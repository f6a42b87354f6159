#pragma once
// Turns the window's mouse and keyboard into the engine's pointer events and button clicks.
//
// Mouse (touch on a phone): the object hit is the topmost graphic under the pointer; the event
// goes to the nearest object from there up that handles it. Down sends pointer-down and remembers
// the target; up sends pointer-up to that same target (a held touch button is released wherever
// the pointer went) and clicks its Button only when the pointer is still over it, as a tap does.
// Down and up also update what the pointer is over, as a move does.
//
// Keyboard: each key stands for a button of the scene by name (the table is app/key_bindings.h);
// it sends pointer-down while held and pointer-up on release, and clicks a Button on release — the
// same path as the mouse. A key whose buttons are not in the scene does nothing.
#include <SDL.h>

#include <array>
#include <span>
#include <string_view>

#include "app/key_bindings.h"
#include "platform/ui/ui_layout.h"
#include "platform/engine/engine.h"

namespace app::window {

// The binding of an SDL key; nullptr for a key that means nothing.
const KeyBinding* BindingForKey(SDL_Keycode key);
// The names a key presses, in order of preference; empty for a key that means nothing.
std::span<const std::string_view> ButtonsForKey(SDL_Keycode key);

class InputRouter {
 public:
  // Positions are in pixels of the layout.
  void PointerDown(const ui::UiLayout& layout, float x, float y);
  void PointerUp(const ui::UiLayout& layout, float x, float y);
  void PointerMove(const ui::UiLayout& layout, float x, float y);
  void KeyDown(engine::Engine& e, SDL_Keycode key);
  void KeyUp(engine::Engine& e, SDL_Keycode key);

  // For button tints.
  const engine::GameObject* hovered() const { return hovered_.Get(); }
  const engine::GameObject* pressed() const { return pressed_.Get(); }
  // Whether the mouse is over a control that takes it, or holding one (wherever it went since).
  bool OnControl() const { return hovered() != nullptr || pressed() != nullptr; }

 private:
  struct HeldKey {
    SDL_Keycode key = 0;
    engine::Ref<engine::GameObject> target;
  };
  engine::Ref<engine::GameObject> hovered_;
  engine::Ref<engine::GameObject> pressed_;  // the pointer-down target while the mouse is held
  std::array<HeldKey, 8> heldKeys_{};
};

}  // namespace app::window
