#pragma once
// Colours a button the way the settings screen shows a choice: the image on the button's object.
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

inline void ColourButton(ui::Button* button, engine::Color colour) {
  if (button == nullptr) return;
  if (ui::Image* image = button->gameObject().GetComponent<ui::Image>()) image->color = colour;
}
