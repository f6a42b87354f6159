#pragma once
// Shows a player whether a touch button is held: while the UIController on the same object is
// pressed its image is drawn opaque and brighter, otherwise translucent over the road. The colour
// multiplies the image's sprite colour, as every image tint does. Each frame writes one colour
// and nothing else (no allocation); a button without an image or controller is left alone.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

class TouchButtonLook : public engine::Behaviour<TouchButtonLook> {
 public:
  engine::Color idleColor{1, 1, 1, 0.55f};
  engine::Color pressedColor{1.35f, 1.35f, 1.35f, 1};

  void Update() override;
};
