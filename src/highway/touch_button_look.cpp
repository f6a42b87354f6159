/*
 * Follows the button's pressed flag, not its ramped input, so the colour switches at once without
 * a fade.
 */
#include "highway/touch_button_look.h"

#include "highway/ui_controller.h"
#include "platform/engine/game_object.h"
#include "platform/ui/widgets.h"

void TouchButtonLook::Update() {
  const auto* button = GetComponent<UIController>();
  auto* image = GetComponent<ui::Image>();
  if (button == nullptr || image == nullptr) return;
  image->color = button->pressing ? pressedColor : idleColor;
}
