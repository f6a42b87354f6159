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
constexpr std::string_view kBack[] = {"backPopup", "noButton", "cancelButton", "ResumeGame", "PauseGame",
                                     "EnableMenu homeMenu", "BackToMenu"};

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
    engine::GameObject* target = e.Find(name);
    if (target && TakesPointer(*target)) return target;
  }
  return nullptr;
}

std::string_view KeysFor(engine::Engine& e, const engine::GameObject& control) {
  for (const KeyBinding& binding : kBindings)
    if (KeyTarget(e, binding) == &control) return binding.keys;
  return {};
}

}  // namespace app
