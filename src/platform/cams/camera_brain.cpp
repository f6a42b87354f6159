#include "platform/cams/camera_brain.h"

#include "platform/engine/engine.h"

namespace cams {

VirtualCamera* CameraBrain::PickLive() const {
  engine::Engine& e = gameObject().engine();
  return PickLive(CameraRegistry::Of(e), e.DestroysPending());
}

// The registry holds the cameras between OnEnable and OnDisable: active and enabled, every one.
[[gnu::always_inline]] inline VirtualCamera* CameraBrain::PickLive(const CameraRegistry& registry,
                                                                    bool destroysPending) const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : registry.Cameras()) {
    if (destroysPending && (c->IsPendingDestroy() || c->gameObject().IsPendingDestroy())) continue;
    if (!best || c->Priority() > best->Priority() ||
        (c->Priority() == best->Priority() && c->PriorityStamp() > best->PriorityStamp()))
      best = c;
  }
  return best;
}

void CameraBrain::LateUpdate() {
  engine::Engine& e = gameObject().engine();
  const float dt = e.time().deltaTime;
  // By index: a camera's stage may not enable or disable cameras, but stay safe if one does.
  const CameraRegistry& registry = CameraRegistry::Of(e);
  const auto& cameras = registry.Cameras();
  for (std::size_t i = 0; i < cameras.size(); ++i) cameras[i]->UpdateState(dt);
  VirtualCamera* live = PickLive(registry, e.DestroysPending());
  if (live_.Get() != live) live_.Reset(live);
  if (!live) return;
  engine::Transform& self = gameObject().transform();
  self.SetPosition(live->State().position);
  self.SetRotation(live->State().rotation);
}

}  // namespace cams
