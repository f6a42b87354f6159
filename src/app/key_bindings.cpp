#include "app/key_bindings.h"

#include "app/controls.h"
#include "platform/engine/engine.h"

namespace app {
namespace {

constexpr std::string_view kGas[] = {"GAS"};
constexpr std::string_view kBrake[] = {"BRAKE"};
constexpr std::string_view kLeft[] = {"HANDLING_LEFT"};
constexpr std::string_view kRight[] = {"HANDLING_RIGHT"};
constexpr std::string_view kNitrous[] = {"NOS"};
constexpr std::string_view kSwitchCam[] = {"SwitchCam"};
// The garage's sub-panels go back by a button named like the home screen's GARAGE: those are named
// by path, so Esc never opens the garage from home. The game-over panel's MENU is named by path
// too (the pause panel has a MENU of the same name, where Esc resumes instead), ahead of the HUD's
// own MENU, which that panel's backdrop covers.
constexpr std::string_view kBack[] = {"backPopup",
                                     "noButton",
                                     "cancelButton",
                                     "ResumeGame",
                                     "PauseGame",
                                     "EnableMenu homeMenu",
                                     "MenuCanvas/modsSelectionMenu/EnableMenu carSelectionMenu",
                                     "MenuCanvas/colorShopMenu/EnableMenu carSelectionMenu",
                                     "MenuCanvas/wheelShopMenu/EnableMenu carSelectionMenu",
                                     "HUDCanvas/gameOverPanel/Panel/GoToMenu",
                                     "BackToMenu"};

// In BoundKey's order.
constexpr KeyBinding kBindings[] = {
    {BoundKey::Gas, "up / W", kGas},          {BoundKey::Brake, "down / S", kBrake},
    {BoundKey::Left, "left / A", kLeft},      {BoundKey::Right, "right / D", kRight},
    {BoundKey::Nitrous, "N", kNitrous},       {BoundKey::SwitchCam, "C", kSwitchCam},
    {BoundKey::Back, "Esc", kBack},
};

}  // namespace

std::span<const KeyBinding> KeyBindings() { return kBindings; }

const KeyBinding& BindingOf(BoundKey key) { return kBindings[static_cast<int>(key)]; }

engine::GameObject* KeyTarget(engine::Engine& e, const KeyBinding& binding) {
  for (std::string_view name : binding.buttons) {
    engine::GameObject* target = name.find('/') == std::string_view::npos ? e.Find(name) : e.FindPath(name);
    if (target && target->activeInHierarchy() && TakesPointer(*target)) return target;
  }
  return nullptr;
}

std::string_view KeysFor(engine::Engine& e, const engine::GameObject& control) {
  for (const KeyBinding& binding : kBindings)
    if (KeyTarget(e, binding) == &control) return binding.keys;
  return {};
}

}  // namespace app
