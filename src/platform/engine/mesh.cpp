/*
 * Builds flat-shaded triangle meshes by passing each shape through Face, which appends a polygon's
 * own vertices and then its triangles. Box is six Quads; Prism and CylinderX lay out a right and a
 * left ring of points, join them with Quads and close them with two end polygons. Face takes the
 * normal from the order of the points, so each shape must list its corners to make that normal
 * point outward.
 */
#include "platform/engine/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vector3 Normalized(Vector3 v) {
  const float m = v.Magnitude();
  return m > 0 ? v / m : v;
}

}  // namespace

Bounds Mesh::bounds() const {
  if (vertices.empty()) return {};
  // Starts from a real vertex rather than zero, so the box does not stretch to the origin.
  Vector3 lo = vertices.front().position, hi = lo;
  for (const MeshVertex& v : vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

MeshBuilder::MeshBuilder(std::string name) : mesh_(std::make_shared<Mesh>()) { mesh_->name = std::move(name); }

void MeshBuilder::Face(const Vector3* points, int count, int slot) {
  if (count < 3) return;
  Vector3 normal{};
  // Sums the cross products of the fan's triangles, so a collinear first corner does not spoil the
  // normal of a polygon that has area.
  for (int i = 1; i + 1 < count; ++i) normal = normal + Vector3::Cross(points[i] - points[0], points[i + 1] - points[0]);
  if (normal.Magnitude() <= 0) return;  // degenerate: nothing to see
  normal = Normalized(normal);
  const auto first = static_cast<std::uint32_t>(mesh_->vertices.size());
  // Vertices are not shared between faces, which keeps each normal flat; the clamp stops a slot
  // outside 0 to 255 from wrapping in its byte.
  for (int i = 0; i < count; ++i)
    mesh_->vertices.push_back({points[i], normal, static_cast<std::uint8_t>(std::clamp(slot, 0, 255))});
  // A fan around the first point, hence the need for convex faces: four points starting at vertex
  // 8 give 8, 9, 10 and 8, 10, 11.
  for (int i = 1; i + 1 < count; ++i)
    mesh_->indices.insert(mesh_->indices.end(), {first, first + static_cast<std::uint32_t>(i),
                                                 first + static_cast<std::uint32_t>(i + 1)});
}

MeshBuilder& MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, int slot) {
  const Vector3 points[] = {a, b, c, d};
  Face(points, 4, slot);
  return *this;
}

MeshBuilder& MeshBuilder::Box(Vector3 c, Vector3 h, int slot) {
  // Each bit of i picks a side of one axis: 5 is +x, -y, +z.
  auto p = [&](int i) {
    return Vector3{c.x + (i & 1 ? h.x : -h.x), c.y + (i & 2 ? h.y : -h.y), c.z + (i & 4 ? h.z : -h.z)};
  };
  // Corner indices of each face, counter-clockwise seen from outside (bit 0 = +x, 1 = +y, 2 = +z).
  constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) Quad(p(f[0]), p(f[1]), p(f[2]), p(f[3]), slot);
  return *this;
}

MeshBuilder& MeshBuilder::Prism(const std::vector<Vector2>& profile, float bottomHalfWidth, float topHalfWidth,
                                float xOffset, int slot) {
  const int n = static_cast<int>(profile.size());
  if (n < 3) return *this;
  // Profile points are (z, y); make the winding counter-clockwise seen from +x.
  float area = 0;
  for (int i = 0; i < n; ++i) {
    const Vector2 a = profile[static_cast<std::size_t>(i)], b = profile[static_cast<std::size_t>((i + 1) % n)];
    // Shoelace sum, twice the signed area: (0,0), (1,0), (1,1), (0,1) gives +2, so that ring is
    // reversed below.
    area += a.x * b.y - b.x * a.y;
  }
  std::vector<Vector2> ring(profile);
  // The +x face wants its normal along +x: clockwise in (z, y) by the right-hand rule.
  if (area > 0) std::reverse(ring.begin(), ring.end());
  float low = ring.front().y, high = low;
  for (const Vector2& p : ring) {
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  auto halfWidth = [&](float y) {
    // With half widths 0.9 at the bottom and 0.7 at the top, a point midway up gets 0.8. A profile
    // of no height takes the bottom width instead of dividing by zero.
    const float t = high > low ? (y - low) / (high - low) : 0;
    return bottomHalfWidth + (topHalfWidth - bottomHalfWidth) * t;
  };
  std::vector<Vector3> right, left;
  for (const Vector2& p : ring) {
    right.push_back({xOffset + halfWidth(p.y), p.y, p.x});
    left.push_back({xOffset - halfWidth(p.y), p.y, p.x});
  }
  Face(right.data(), n, slot);
  // The same ring seen from the other side, so its order is reversed to turn the normal towards
  // -x.
  std::vector<Vector3> mirrored(left.rbegin(), left.rend());
  Face(mirrored.data(), n, slot);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    Quad(right[static_cast<std::size_t>(j)], right[static_cast<std::size_t>(i)], left[static_cast<std::size_t>(i)],
         left[static_cast<std::size_t>(j)], slot);
  }
  return *this;
}

MeshBuilder& MeshBuilder::CylinderX(Vector3 c, float radius, float halfWidth, int segments, int sideSlot,
                                    int capSlot) {
  segments = std::max(segments, 3);
  std::vector<Vector3> right, left;
  for (int i = 0; i < segments; ++i) {
    // Angles run from +y towards +z, counter-clockwise seen from +x, so the right cap keeps this
    // order and the left one is reversed.
    const float angle = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
    const float y = c.y + radius * std::cos(angle), z = c.z + radius * std::sin(angle);
    right.push_back({c.x + halfWidth, y, z});
    left.push_back({c.x - halfWidth, y, z});
  }
  for (int i = 0; i < segments; ++i) {
    const int j = (i + 1) % segments;
    Quad(right[static_cast<std::size_t>(j)], right[static_cast<std::size_t>(i)], left[static_cast<std::size_t>(i)],
         left[static_cast<std::size_t>(j)], sideSlot);
  }
  Face(right.data(), segments, capSlot);
  std::vector<Vector3> leftCap(left.rbegin(), left.rend());
  Face(leftCap.data(), segments, capSlot);
  return *this;
}

std::shared_ptr<const Mesh> MeshBuilder::Build() {
  std::shared_ptr<const Mesh> built = std::move(mesh_);
  // A fresh mesh keeps later shapes out of the one handed over; its name comes from built because
  // mesh_ was moved from.
  mesh_ = std::make_shared<Mesh>();
  mesh_->name = built->name;
  return built;
}

}  // namespace engine
