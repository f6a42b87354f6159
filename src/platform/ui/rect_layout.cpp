/*
 * Places a child rectangle within its parent's: the size comes first because the final step
 * offsets by it.
 */
#include "platform/ui/rect_layout.h"

#include <algorithm>

#include "platform/ui/widgets.h"

namespace ui {

Rect LayoutRect(const RectTransform& r, const Rect& parent) {
  const float width = std::max(0.0f, parent.width * (r.anchorMax.x - r.anchorMin.x) + r.sizeDelta.x);
  const float height = std::max(0.0f, parent.height * (r.anchorMax.y - r.anchorMin.y) + r.sizeDelta.y);
  const float anchorX = r.anchorMin.x + (r.anchorMax.x - r.anchorMin.x) * r.pivot.x;
  const float anchorY = r.anchorMin.y + (r.anchorMax.y - r.anchorMin.y) * r.pivot.y;
  // With a parent 200 wide at x 0, anchors and pivot at 0.5 and sizeDelta 100, the pivot lands at
  // 100 and the left edge at 50.
  const float pivotX = parent.x + parent.width * anchorX + r.anchoredPosition.x;
  const float pivotY = parent.y + parent.height * anchorY + r.anchoredPosition.y;
  return {pivotX - width * r.pivot.x, pivotY - height * r.pivot.y, width, height};
}

}  // namespace ui
