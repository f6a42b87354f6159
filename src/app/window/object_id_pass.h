#pragma once
// Seeing for tests: the share of the frame's pixels where an object, or anything under it, is the
// nearest surface. The frame's items are drawn once more in flat id colours into an off-screen
// target with its own depth buffer and read back — only when asked (`visible PATH`), never as
// part of a normal frame.
#include <cstdint>
#include <vector>

#include "app/window/frame_scene.h"
#include "app/window/gpu_meshes.h"
#include "app/window/render_target.h"
#include "app/window/world_pass.h"

namespace app::window {

class ObjectIdPass {
 public:
  // 0..1: pixels of a width × height frame showing root or its descendants, over all pixels.
  double VisibleFraction(const FrameScene& scene, const engine::GameObject& root, WorldPass& world, GpuMeshes& meshes,
                         int width, int height);

 private:
  RenderTarget target_;
  std::vector<std::uint8_t> pixels_;
  std::vector<bool> counts_;
};

}  // namespace app::window
