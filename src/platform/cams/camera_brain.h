#pragma once
// The camera brain on the main camera: each frame, in the engine's late-update stage (after every
// Update, routine, invocation and tween), it brings every enabled virtual camera's state up to
// date (last of the late updates: see execution_order.h), picks the live one (highest priority; among equal priorities the one that most recently
// reached it, see VirtualCamera) and puts its own object at the live camera's pose. Cuts only: a
// change of live camera takes effect in the same frame, without a blend.
// With no enabled virtual camera the main camera stays where it is.
#include "platform/cams/virtual_camera.h"
#include "platform/engine/component.h"
#include "platform/engine/execution_order.h"
#include "platform/engine/object.h"

namespace cams {

class CameraBrain : public engine::Behaviour<CameraBrain> {
 public:
  static constexpr int kExecutionOrder = engine::execution_order::kCameras;

  // The live camera as of the last late update; null before the first or with none enabled.
  VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
  // The camera that would be live now, from the current priorities.
  VirtualCamera* PickLive() const;

  void LateUpdate() override;

 private:
  VirtualCamera* PickLive(const CameraRegistry& registry, bool destroysPending) const;
  engine::Ref<VirtualCamera> live_;
};

}  // namespace cams
