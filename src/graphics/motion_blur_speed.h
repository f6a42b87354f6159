#pragma once
// Feeds the motion blur: on the camera it rides (after the camera brain has placed it), it
// measures how fast the camera moved this frame and writes that, in m/s, into the MotionBlur
// settings of postProcess's profile (cameraSpeed, overridden; the range caps it at 120 m/s).
// A jump faster than kCutSpeed is a camera cut (intro to chase, a crash shot), not motion: the
// last speed is kept. A frame with no game time (paused) keeps it too. Allocates nothing.
#include <memory>

#include "graphics/motion_blur.h"
#include "platform/engine/component.h"
#include "platform/engine/execution_order.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/post/profile.h"
#include "platform/post/volume.h"

class MotionBlurSpeed : public engine::Behaviour<MotionBlurSpeed> {
 public:
  static constexpr float kCutSpeed = 150;  // m/s
  static constexpr int kExecutionOrder = engine::execution_order::kAfterCameras;

  engine::Ref<post::PostProcessVolume> postProcess;

  void Start() override;
  void LateUpdate() override;
  void VisitRefs(engine::RefVisitor& v) override { v(postProcess); }

 private:
  std::shared_ptr<post::PostProcessProfile> profile_;
  MotionBlur* settings_ = nullptr;
  engine::Vector3 last_{};
};
