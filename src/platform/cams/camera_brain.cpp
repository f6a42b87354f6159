#include "platform/cams/camera_brain.h"

#include "platform/engine/engine.h"

namespace cams {

VirtualCamera* CameraBrain::PickLive() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : CameraRegistry::Of(engine()).Cameras()) {
    if (!c->isActiveAndEnabled() || c->IsPendingDestroy() || c->gameObject().IsPendingDestroy()) continue;
    if (!best || c->Priority() > best->Priority() ||
        (c->Priority() == best->Priority() && c->PriorityStamp() > best->PriorityStamp()))
      best = c;
  }
  return best;
}

void CameraBrain::LateUpdate() {
  const float dt = engine().time().deltaTime;
  // By index: a camera's stage may not enable or disable cameras, but stay safe if one does.
  const auto& cameras = CameraRegistry::Of(engine()).Cameras();
  for (std::size_t i = 0; i < cameras.size(); ++i) cameras[i]->UpdateState(dt);
  VirtualCamera* live = PickLive();
  if (live_.Get() != live) live_.Reset(live);
  if (!live) return;
  transform().SetPosition(live->State().position);
  transform().SetRotation(live->State().rotation);
}

}  // namespace cams
