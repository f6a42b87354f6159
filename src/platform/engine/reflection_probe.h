#pragma once
// A box-shaped reflection probe: the window host captures the scene around the probe's position
// into a cube map that renderers inside the box reflect. Its box is size wide, high and deep,
// centred on the object's position; intensity and tint are authored per scene (day and night).
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class ReflectionProbe : public Behaviour<ReflectionProbe> {
 public:
  Vector3 size{10, 10, 10};
  float intensity = 1;
  Color tint = Color::White();
};

}  // namespace engine
