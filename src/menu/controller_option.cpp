/*
 * Stores the steering choice and tints the two buttons from the stored value, so the highlight
 * shows what was saved rather than what was pressed.
 */
#include "menu/controller_option.h"

#include "platform/engine/game_object.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "settings/prefs_encrypted_keys.h"

namespace {

void Colour(const engine::Ref<ui::Button>& button, engine::Color colour) {
  // An unset button, or one with no Image on its own object, is skipped.
  if (ui::Button* b = button.Get())
    if (auto* image = b->gameObject().GetComponent<ui::Image>()) image->color = colour;
}

}  // namespace

void ControllerOption::SetControllerType(int type) {
  if (type != 0 && type != 1) return;
  store::Prefs::SetInt(PrefsEncryptedKeys::_CONTROLLER_TYPE, type);
  Check();
}

void ControllerOption::Check() {
  const bool buttons = store::Prefs::GetInt(PrefsEncryptedKeys::_CONTROLLER_TYPE) == 0;
  Colour(buttonsButton, buttons ? activeColor : deactiveColor);
  Colour(tiltButton, buttons ? deactiveColor : activeColor);
}
