#pragma once
// What the window draws of the world: every active, enabled Renderer as a box in world space with
// its material's colours. The one place the window host touches Renderer and Material, so a change
// to how renderers hold materials (shared materials, several per renderer) is made here alone.
#include <array>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"

namespace app::window {

struct DrawBox {
  // Corners in world space; bit 0 of the index picks +x, bit 1 +y, bit 2 +z of the local box.
  std::array<engine::Vector3, 8> corners;
  engine::Color color;     // the material's "_Color" (white when it has none)
  engine::Color emission;  // the material's "_EmissionColor" (black when it has none)
};

// Replaces out's contents; keeps its capacity, so a warm frame does not allocate for the boxes.
void CollectBoxes(const engine::Engine& e, std::vector<DrawBox>& out);

}  // namespace app::window
