#pragma once
// The screen-space UI of the loaded scenes, laid out for one frame: every active UI object under a
// root Canvas with its rectangle in pixels (y down), in drawing order — canvases by sortingOrder
// (stable), within one a parent before its children, children in order. Both the UI renderer and
// the pointer input read it, so what is hit is what is seen; the console asks it too, so a script
// presses only what a player could tap.
//
// A Canvas spans the screen; its CanvasScaler (if any) sets canvas units per pixel. An object with
// no RectTransform takes its parent's rectangle. The Transform's local position (x, y) moves the
// rectangle from where its anchors put it, in canvas units: tweens slide panels that way. Group alpha multiplies down the tree; a group
// that is not interactable or does not block raycasts says so for its subtree (ignoreParentGroups
// starts afresh).
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/rect_layout.h"

namespace ui {

struct UiItem {
  engine::GameObject* object = nullptr;
  float x = 0, y = 0, width = 0, height = 0;  // pixels, top-left origin
  float alpha = 1;                            // product of the enclosing groups' alpha
  float scale = 1;                            // pixels per canvas unit
  bool blocksRaycasts = true;
  bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

class UiLayout {
 public:
  // Replaces the items for a width × height pixel screen.
  void Build(const engine::Engine& e, int width, int height);
  const std::vector<UiItem>& items() const { return items_; }
  // The topmost item under the point that takes pointer input (a graphic: Image, Text or
  // Slider, and blocking raycasts; a clear graphic blocks too), or nullptr.
  const UiItem* HitTest(float px, float py) const;
  // What a tap at the centre of `o`'s rectangle lands on when that is neither `o` nor inside it —
  // a pop-up's backdrop over a HUD button, say — or nullptr when the tap reaches `o`. An object
  // not laid out (under no active canvas) is covered by nothing: there is no screen to tap.
  const UiItem* CoverOf(const engine::GameObject& o) const;

 private:
  void Add(engine::GameObject& o, const Rect& parent, float alpha, bool blocks, float scale, int height);

  std::vector<UiItem> items_;
  std::vector<engine::GameObject*> canvases_;
};

}  // namespace ui
