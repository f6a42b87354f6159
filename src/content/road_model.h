#pragma once
// The meshes of one road copy, generated from its length and width: the surface with its dashed
// lane lines and solid edge lines (on the surface, so the asphalt stays one renderer on its
// layer), the shoulders' guard rails with their posts, the verge beyond them, and a lamp post.
// Each copy of the pool shares its template's meshes. z runs from 0 to length along the road.
//
// Material slots:  surface 0 asphalt, 1 paint, 2 shoulder;  rail 0 metal;  verge 0 ground;
//                  lamp post 0 metal, 1 lamp (its emission is the lamp's glow)
#include <memory>

#include "platform/engine/math.h"
#include "platform/engine/mesh.h"

namespace content {

struct RoadLook {
  engine::Color marking;
  engine::Color shoulder;
  engine::Color ground;
  engine::Color metal;
  engine::Color lamp;
  engine::Color lampEmission;  // black by day
  bool lampsLit;               // the posts' point lights are on
};

// halfWidth: the lanes' half width (the surface runs a shoulder's metre beyond it).
std::shared_ptr<const engine::Mesh> RoadSurfaceMesh(float length, float halfWidth, float surfaceHalfHeight);
std::shared_ptr<const engine::Mesh> GuardRailMesh(float length);
// The verge on both sides from innerX to outerX, just below the road.
std::shared_ptr<const engine::Mesh> VergeMesh(float length, float innerX, float outerX);
// A post at the origin whose arm reaches armLength towards +x (mirror it with the object's
// rotation), the lamp at the arm's end, height metres up.
std::shared_ptr<const engine::Mesh> LampPostMesh(float height, float armLength);

}  // namespace content
