#include "content/scenes.h"

namespace content {

// Placeholder until its owner fills it in.
void AddMonetisationObjects(engine::Engine&) {}

}  // namespace content
