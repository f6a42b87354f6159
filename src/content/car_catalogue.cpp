#include "content/scenes.h"

namespace content {

// Placeholder until its owner fills it in.
void CreateCarCatalogue(engine::Engine&) {}

}  // namespace content
