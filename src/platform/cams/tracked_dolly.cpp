/*
 * Answers the camera's body stage from the path's kept or fresh evaluation, ignoring the frame
 * time.
 */
#include "platform/cams/tracked_dolly.h"

#include "platform/engine/game_object.h"

namespace cams {

engine::Vector3 TrackedDolly::BodyPosition(const VirtualCamera& camera, float) {
  if (const SmoothPath* p = path.Get()) return p->EvaluatePosition(pathPosition) + pathOffset;
  return camera.transform().position();
}

}  // namespace cams
