#pragma once
// 4x4 matrices for the GPU, column-major as GL reads them (m[column * 4 + row]).
#include <array>
#include <cmath>

#include "platform/engine/math.h"

namespace app::window {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
  float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }

  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }
  engine::Vector3 TransformPoint(engine::Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  }

  // Translation × rotation × scale, as a Transform places its children.
  static Mat4 TRS(engine::Vector3 t, engine::Quaternion q, engine::Vector3 s) {
    const engine::Vector3 x = q * engine::Vector3{s.x, 0, 0}, y = q * engine::Vector3{0, s.y, 0},
                          z = q * engine::Vector3{0, 0, s.z};
    Mat4 r;
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
    return r;
  }
  // A camera at eye with the given unit axes (right-handed world, the camera looking along
  // forward) to GL's view space (looking down -z).
  static Mat4 View(engine::Vector3 eye, engine::Vector3 right, engine::Vector3 up, engine::Vector3 forward) {
    using V = engine::Vector3;
    Mat4 r;
    r.m = {right.x, up.x, -forward.x, 0, right.y, up.y, -forward.y, 0, right.z, up.z, -forward.z, 0,
           -V::Dot(right, eye), -V::Dot(up, eye), V::Dot(forward, eye), 1};
    return r;
  }
  // verticalFov in degrees; aspect = width / height.
  static Mat4 Perspective(float verticalFov, float aspect, float nearClip, float farClip) {
    const float f = 1.0f / std::tan(verticalFov * 0.5f * 3.14159265f / 180.0f);
    Mat4 r;
    r.m = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (farClip + nearClip) / (nearClip - farClip), -1,
           0, 0, 2 * farClip * nearClip / (nearClip - farClip), 0};
    return r;
  }
};

}  // namespace app::window
