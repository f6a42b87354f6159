#pragma once
// The body stage that keeps a virtual camera on a dolly track: the camera stands on path at
// pathPosition (plus pathOffset in world space). Nothing here moves the position on its own; whoever
// drives the dolly writes pathPosition, and the path decides whether it wraps or clamps. Without a
// path the camera stays where its object is.
#include "platform/cams/smooth_path.h"
#include "platform/cams/virtual_camera.h"
#include "platform/engine/object.h"

namespace cams {

class TrackedDolly : public engine::Behaviour<TrackedDolly, CameraBody> {
 public:
  engine::Ref<SmoothPath> path;
  float pathPosition = 0;
  engine::Vector3 pathOffset;

  engine::Vector3 BodyPosition(const VirtualCamera& camera, float deltaTime) override;
  void VisitRefs(engine::RefVisitor& v) override { v(path); }
};

}  // namespace cams
