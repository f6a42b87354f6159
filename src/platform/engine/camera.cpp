#include "platform/engine/camera.h"

#include "platform/engine/engine.h"

namespace engine {

// Asked every frame by the window host: looks without building a list.
Camera* Camera::Main(const Engine& e) {
  Camera* found = nullptr;
  e.ForEachObject([&found](GameObject& o) {
    if (found || !o.activeInHierarchy()) return;
    for (const auto& component : o.components())
      if (auto* c = dynamic_cast<Camera*>(component.get()); c && c->isMainCamera && c->enabled()) {
        found = c;
        return;
      }
  });
  return found;
}

}  // namespace engine
