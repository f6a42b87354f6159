#pragma once
// The window's keys and the buttons each presses, by name, in order of preference: the first of
// them that is in the scene and takes the pointer gets the key. The window host maps SDL's keys
// onto this table (window/input_router.cpp); `buttons` shows each control's key from it, so the two
// cannot disagree.
//   up / W  GAS          down / S  BRAKE        left / A  HANDLING_LEFT   right / D  HANDLING_RIGHT
//   N       NOS          C         SwitchCam
//   Esc     the first of: backPopup, noButton, cancelButton, ResumeGame, PauseGame,
//           EnableMenu homeMenu, the garage panels' BACK, BackToMenu (a pop-up's way out, pause
//           and resume, back)
// A name with "/" is a path from a root object, for a button whose name another one shares.
#include <span>
#include <string_view>

#include "platform/engine/engine_fwd.h"

namespace app {

enum class BoundKey { Gas, Brake, Left, Right, Nitrous, SwitchCam, Back };

struct KeyBinding {
  BoundKey key;
  std::string_view keys;                       // as a player reads them: "up / W"
  std::span<const std::string_view> buttons;  // the names it presses, in order of preference
};

std::span<const KeyBinding> KeyBindings();
const KeyBinding& BindingOf(BoundKey key);

// The object the key presses now: the first of its names found active that takes the pointer.
engine::GameObject* KeyTarget(engine::Engine& e, const KeyBinding& binding);
// The keys that press control now ("up / W"), empty when none does.
std::string_view KeysFor(engine::Engine& e, const engine::GameObject& control);

}  // namespace app
