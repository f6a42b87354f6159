#include "app/window/view_frustum.h"

#include <algorithm>
#include <cmath>

namespace app::window {

using engine::Vector3;

Sphere BoundingSphere(const Mat4& model, const engine::Bounds& box) {
  // The largest stretch of the 3x3 part A is the square root of the largest eigenvalue of AᵀA,
  // which no row's sum of magnitudes there falls short of (Gershgorin).
  float gram[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0;
      for (int k = 0; k < 3; ++k) s += model.at(k, i) * model.at(k, j);
      gram[i][j] = s;
    }
  float stretch = 0;
  for (const auto& row : gram) stretch = std::max(stretch, std::fabs(row[0]) + std::fabs(row[1]) + std::fabs(row[2]));
  return {model.TransformPoint(box.center), box.extents.Magnitude() * std::sqrt(stretch)};
}

ViewFrustum::ViewFrustum(const CameraPose& camera, float farClip, float aspect)
    : camera_(camera), near_(camera.nearClip), far_(farClip) {
  tanY_ = std::tan(camera.verticalFieldOfView * 0.5f * 3.14159265f / 180.0f);
  tanX_ = tanY_ * aspect;
  secX_ = std::sqrt(1 + tanX_ * tanX_);
  secY_ = std::sqrt(1 + tanY_ * tanY_);
}

bool ViewFrustum::MayShow(const Sphere& s) const {
  const Vector3 d = s.centre - camera_.position;
  const float z = Vector3::Dot(d, camera_.forward);
  const float x = Vector3::Dot(d, camera_.right);
  const float y = Vector3::Dot(d, camera_.up);
  const float r = s.radius;
  // Written so that a NaN anywhere keeps the mesh.
  const bool outside = z + r < near_ || z - r > far_ || std::fabs(x) - z * tanX_ > r * secX_ ||
                       std::fabs(y) - z * tanY_ > r * secY_;
  return !outside;
}

}  // namespace app::window
