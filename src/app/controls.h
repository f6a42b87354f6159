#pragma once
// What a player can press now, and which of it `press WHAT` means.
//
// A control is a button (a ui::Button that is active, enabled and interactable: clicked by press)
// or a touch control (an active object with no Button that takes pointer-down or pointer-up, such
// as the HUD's GAS: held with down and up) that a tap reaches: one under a pop-up's backdrop is
// not a control while the pop-up shows, as in the window (CoveredBy). Controls are listed in tree
// order, root by root.
//
// FindButton(WHAT) — the object `press WHAT` clicks:
//   | WHAT                       | resolves to                                                  |
//   |----------------------------|--------------------------------------------------------------|
//   | a path ("A/B/C")           | that object (RunPress then says what stops a click)          |
//   | the name of objects        | the one pressable button of that name; several: ambiguous;   |
//   |                            | none pressable: the first of that name (to say why)          |
//   | a label or name, any case  | the one button showing it ("GARAGE"); several: ambiguous     |
//   | anything else              | CommandFailed: the names or labels it begins ("EnableMenu",  |
//   |                            | "gar"), else the nearest names and labels, with their paths  |
// An ambiguous WHAT fails listing the matching paths; a missing one lists the nearest.
#include <string>
#include <vector>

#include "platform/engine/engine_fwd.h"

namespace app {

struct Control {
  engine::GameObject* object = nullptr;
  bool touch = false;  // held with down / up rather than clicked
  std::string path;    // from its root, names joined by "/"
  std::string label;   // the text it shows (bold markup removed), "" for none
};

// Whether pointer input reaches o: a Button, or an enabled pointer-down or pointer-up handler.
bool TakesPointer(const engine::GameObject& o);
// "Root/child/…/o".
std::string FullPath(const engine::GameObject& o);

std::vector<Control> ControlsNow(engine::Engine& e);

// The path of what a tap on o's centre would land on instead of o, on the portrait phone screen
// the UI is made for — "" when the tap reaches o (or o is not on a canvas).
std::string CoveredBy(engine::Engine& e, const engine::GameObject& o);

// Throws CommandFailed as the table says.
engine::GameObject& FindButton(engine::Engine& e, const std::string& what);

}  // namespace app
