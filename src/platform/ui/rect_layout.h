#pragma once
// Where a RectTransform sits inside its parent's rectangle, in canvas units with y up.
//
//   size    = parent.size × (anchorMax − anchorMin) + sizeDelta
//   pivotAt = parent.min + parent.size × lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//   min     = pivotAt − size × pivot
// Equal anchors pin the rectangle to one point of the parent (sizeDelta is its size); anchors
// (0,0)–(1,1) with sizeDelta 0 stretch it over the parent. A negative size collapses to zero.
#include "platform/engine/math.h"

namespace ui {

class RectTransform;

struct Rect {
  float x = 0, y = 0;  // lower-left corner
  float width = 0, height = 0;
  bool Contains(engine::Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(const Rect& a, const Rect& b) = default;
};

Rect LayoutRect(const RectTransform& rect, const Rect& parent);

}  // namespace ui
