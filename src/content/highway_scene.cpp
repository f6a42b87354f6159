#include "content/scenes.h"

namespace content {

// Placeholder until its owner fills it in.
void BuildHighwayScene(engine::Engine&, int) {}

}  // namespace content
