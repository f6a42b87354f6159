#pragma once
// Scales a screen-space canvas to the screen from the resolution its layout was made for.
//
// The scale factor is 2^lerp(log2(width / ref.x), log2(height / ref.y), matchWidthOrHeight): 0
// matches the width, 1 the height, 0.5 keeps the geometric mean, so a layout made for a phone
// neither overflows a narrower screen nor shrinks to nothing on a taller one. The canvas then
// spans screen / scaleFactor canvas units, and every length under it is multiplied by the factor.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace ui {

class CanvasScaler : public engine::Behaviour<CanvasScaler> {
 public:
  engine::Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  // Screen pixels per canvas unit; 1 for an empty screen or reference.
  float ScaleFactor(engine::Vector2 screen) const;
};

}  // namespace ui
