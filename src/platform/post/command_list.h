#pragma once
// The draws an effect records during its render step, run by the stack once the step returns.
//
// BlitFullscreenTriangle draws source into destination as one triangle that covers the screen:
// every destination pixel is shaded exactly once by the sheet's pass, at the same pixel of the
// source (the destination takes the source's size). With no sheet, or a pass the shader lacks,
// the draw is a plain copy, so a missing shader leaves the frame as it was instead of garbage.
// The sized form draws into a target of its own size (a downsampled buffer, as a GPU pass renders
// to a smaller texture): the destination takes width × height, the pass maps each destination
// pixel to its place in the source, and the copy fallback takes the nearest source pixel.
//
// Execute with a task pool splits each draw into bands of rows, runs all but one band on the pool
// and one on the calling thread, and returns when every band is done. It must not be called from
// a pool worker. Without a pool everything runs on the calling thread and nothing allocates once
// the list's capacity is warm.
#include <vector>

#include "platform/post/image.h"
#include "platform/post/property_sheet.h"

namespace engine {
class TaskPool;
}

namespace post {

struct BlitCommand {
  const Image* source;
  Image* destination;
  const PropertySheet* sheet;
  int pass;
  int width = 0, height = 0;  // the destination's size; 0 × 0: the source's
};

class CommandList {
 public:
  CommandList() { commands_.reserve(8); }
  void BlitFullscreenTriangle(const Image& source, Image& destination, const PropertySheet* sheet, int pass);
  void BlitFullscreenTriangle(const Image& source, Image& destination, const PropertySheet* sheet, int pass, int width,
                              int height);
  const std::vector<BlitCommand>& commands() const { return commands_; }
  // Forgets the recorded draws without running them (a GPU host runs them itself).
  void Clear() { commands_.clear(); }
  // Runs the recorded draws in order, then forgets them. bands <= 1 or no pool: one thread.
  void Execute(engine::TaskPool* pool = nullptr, int bands = 1);

 private:
  std::vector<BlitCommand> commands_;
};

}  // namespace post
