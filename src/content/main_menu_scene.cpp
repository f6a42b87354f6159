#include "content/scenes.h"

namespace content {

// Placeholder until its owner fills it in.
void BuildMainMenuScene(engine::Engine&) {}

}  // namespace content
