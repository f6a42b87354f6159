#pragma once
// A low-poly triangle mesh made from data: flat-shaded faces, each vertex tagged with the slot of
// the material it takes (the index into its Renderer's sharedMaterials, so a car's paint, glass
// and lamps are one mesh and one draw). Meshes are immutable once built and shared between the
// renderers that show them (a road copy shares its template's), so a host uploads each one once.
//
// MeshBuilder's shapes (all in the mesh's local space, triangles counter-clockwise seen from
// outside, so back faces can be culled):
//   Box        an axis-aligned box
//   Prism      a convex side profile in the (z, y) plane swept across x, narrowing linearly from
//              the bottom half width to the top half width (car bodies, cabins, hoods)
//   CylinderX  a closed cylinder along x (wheels), its caps in their own slot (rims)
//   Quad       one face from four corners
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  std::uint8_t slot = 0;  // material index among the renderer's sharedMaterials
};

class Mesh {
 public:
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
  // The box around every vertex (an empty mesh: a zero box at the origin).
  Bounds bounds() const;
};

class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name);

  MeshBuilder& Box(Vector3 centre, Vector3 halfExtents, int slot);
  // profile: (z, y) points of a convex polygon in either winding; fewer than three do nothing.
  MeshBuilder& Prism(const std::vector<Vector2>& profile, float bottomHalfWidth, float topHalfWidth, float xOffset,
                     int slot);
  MeshBuilder& CylinderX(Vector3 centre, float radius, float halfWidth, int segments, int sideSlot, int capSlot);
  MeshBuilder& Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, int slot);

  std::shared_ptr<const Mesh> Build();

 private:
  // A flat polygon (3 or more points, convex); its normal is taken from the winding.
  void Face(const Vector3* points, int count, int slot);

  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
