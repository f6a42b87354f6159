/*
 * Builds each mesh from boxes, given as centre and half extents, and flat strips, tagging every
 * piece with a material slot. Dashes and rail posts start half a gap in from z = 0, so copies laid
 * end to end keep an even spacing.
 */
#include "content/road_model.h"

#include <algorithm>

namespace content {

namespace {

constexpr float kLineHalfWidth = 0.1f;
constexpr float kDash = 4, kDashPeriod = 10;  // a whole number of periods per 100 m copy: seamless
constexpr float kLift = 0.015f;                // paint above the asphalt, clear of depth fighting

// x0 must be below x1, or the quad's winding flips; hence the min and max for the left shoulder.
void Strip(engine::MeshBuilder& b, float x0, float x1, float y, float z0, float z1, int slot) {
  b.Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, slot);
}

}  // namespace

std::shared_ptr<const engine::Mesh> RoadSurfaceMesh(float length, float halfWidth, float surfaceHalfHeight) {
  engine::MeshBuilder b("road_surface");
  b.Box({0, 0, length / 2}, {halfWidth + 1, surfaceHalfHeight, length / 2}, 0);
  const float top = surfaceHalfHeight + kLift;
  for (float side : {-1.0f, 1.0f}) {
    const float inner = side * halfWidth, outer = side * (halfWidth + 1);
    Strip(b, std::min(inner, outer), std::max(inner, outer), top, 0, length, 2);
    const float edge = side * (halfWidth - 0.3f);
    Strip(b, edge - kLineHalfWidth, edge + kLineHalfWidth, top, 0, length, 1);
  }
  const float laneWidth = halfWidth / 2;
  // Each dash sits mid-period: over 100 m the first runs from z 3 to 7 and the last from 93 to 97.
  for (float x : {-laneWidth, 0.0f, laneWidth})
    for (float z = 0; z + kDash <= length + 1e-3f; z += kDashPeriod)
      Strip(b, x - kLineHalfWidth, x + kLineHalfWidth, top, z + (kDashPeriod - kDash) / 2,
            z + (kDashPeriod + kDash) / 2, 1);
  return b.Build();
}

std::shared_ptr<const engine::Mesh> GuardRailMesh(float length) {
  engine::MeshBuilder b("guard_rail");
  b.Box({0, 0.72f, length / 2}, {0.06f, 0.17f, length / 2}, 0);
  // Over 100 m the posts stand at 2, 6 and so on to 98; their tops at 0.70 reach into the rail,
  // which spans 0.55 to 0.89.
  for (float z = 2; z < length; z += 4) b.Box({-0.12f, 0.35f, z}, {0.06f, 0.35f, 0.06f}, 0);
  return b.Build();
}

std::shared_ptr<const engine::Mesh> VergeMesh(float length, float innerX, float outerX) {
  engine::MeshBuilder b("verge");
  Strip(b, innerX, outerX, -0.02f, 0, length, 0);
  Strip(b, -outerX, -innerX, -0.02f, 0, length, 0);
  return b.Build();
}

std::shared_ptr<const engine::Mesh> LampPostMesh(float height, float armLength) {
  engine::MeshBuilder b("lamp_post");
  b.Box({0, height / 2, 0}, {0.12f, height / 2, 0.12f}, 0);
  b.Box({armLength / 2, height - 0.1f, 0}, {armLength / 2, 0.08f, 0.1f}, 0);
  // The lamp's top, at height - 0.18, meets the arm's underside.
  b.Box({armLength - 0.3f, height - 0.25f, 0}, {0.45f, 0.07f, 0.22f}, 1);
  return b.Build();
}

}  // namespace content
