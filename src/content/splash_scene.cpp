#include "content/scenes.h"

namespace content {

// Placeholder until its owner fills it in.
void BuildSplashScene(engine::Engine&) {}

}  // namespace content
