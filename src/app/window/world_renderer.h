#pragma once
// Draws the world as shaded boxes seen from the main camera with a perspective projection.
//
// Faces turned away from the camera are dropped; the rest are drawn far to near by the depth of
// their centre (painter's order), which is exact for boxes that do not interpenetrate. Faces are
// clipped at the near plane, so a box around the camera does not smear across the screen.
// Shading: colour × (0.35 ambient + 0.65 × the light facing) + emission × 0.2, so an emission of
// 5 (a brake light held) saturates and 1 (released) only tints.
#include <vector>

#include <SDL.h>

#include "app/window/camera_pose.h"
#include "app/window/drawable_boxes.h"

namespace app::window {

// Triangles (three vertices each) in pixels of a width × height target, in drawing order. Keeps
// out's capacity.
void BuildWorldTriangles(const std::vector<DrawBox>& boxes, const CameraPose& pose, int width, int height,
                         std::vector<SDL_Vertex>& out);

class WorldRenderer {
 public:
  // Clears the target to the main camera's background colour, then draws the boxes over it.
  void Draw(SDL_Renderer* renderer, const engine::Engine& e, int width, int height);

 private:
  std::vector<DrawBox> boxes_;
  std::vector<SDL_Vertex> vertices_;
};

}  // namespace app::window
