#include "platform/engine/camera.h"

#include "platform/engine/engine.h"

namespace engine {

Camera* Camera::Main(const Engine& e) {
  for (Camera* c : e.FindObjectsOfType<Camera>())
    if (c->isMainCamera && c->enabled()) return c;
  return nullptr;
}

}  // namespace engine
