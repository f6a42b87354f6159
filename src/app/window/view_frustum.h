#pragma once
// What a camera can see, as a test that lets the world pass skip a mesh lying wholly outside the
// view: a mesh is tested by a sphere round its mesh-space box placed by its model matrix. The test
// only ever errs towards drawing — a skipped mesh has no pixel in the frame — so culling changes
// no pixel of the picture, only the work spent on vertices the clipper would throw away.
#include "app/window/camera_pose.h"
#include "app/window/mat4.h"
#include "platform/engine/math.h"

namespace app::window {

struct Sphere {
  engine::Vector3 centre;
  float radius = 0;
};

// A sphere holding every point of box once model has placed it: the box's half diagonal times a
// bound on how far the model's 3x3 part can stretch a vector (exact for rotations and scales, and
// above the truth, never below, for a sheared one).
Sphere BoundingSphere(const Mat4& model, const engine::Bounds& box);

class ViewFrustum {
 public:
  // aspect = width / height of the viewport; camera's axes unit length and at right angles.
  ViewFrustum(const CameraPose& camera, float farClip, float aspect);
  // False only when no part of the sphere lies inside the view volume.
  bool MayShow(const Sphere& s) const;

 private:
  CameraPose camera_;
  float near_, far_;
  float tanX_, tanY_;
  float secX_, secY_;  // 1 / cos of the half angles: a side plane's distance scale
};

}  // namespace app::window
