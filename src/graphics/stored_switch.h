#pragma once
// The settings screen's on/off switches (SSAO, ShowFPS) kept as a stored int, 0 off and 1 on.
#include <string>

#include "graphics/button_colour.h"
#include "platform/store/prefs.h"

// A press: 0 becomes 1 and 1 becomes 0; any other stored value is left as it is (and shows as
// neither on nor off).
inline void FlipStoredSwitch(const std::string& key) {
  const int stored = store::Prefs::GetInt(key);
  if (stored == 0) store::Prefs::SetInt(key, 1);
  else if (stored == 1) store::Prefs::SetInt(key, 0);
}

// Shows the switch on its button (the on or the off colour; neither for another stored value) and
// returns the stored value.
inline int ShowStoredSwitch(const std::string& key, ui::Button* button, engine::Color on, engine::Color off) {
  const int stored = store::Prefs::GetInt(key);
  if (stored == 1) ColourButton(button, on);
  if (stored == 0) ColourButton(button, off);
  return stored;
}
