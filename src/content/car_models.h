#pragma once
// The low-poly car models, generated from a few measurements per model: a body with a sloping hood
// and deck and a grille, a narrower cabin of dark glass under a painted roof; head and tail lamps
// as meshes of their own (their renderers carry the materials the lamp controllers drive); wheels
// by wheel set, as unit shapes a wheel renderer fits into its bounds.
//
// Material slots:
//   body         0 paint   1 glass   2 trim
//   traffic car  the body's, then 3 tail lamps, 4 head lamps, 5 tyres (one mesh, one draw a car)
//   lamps        0 the lamp
//   wheel        0 the wheel set's rims, 1 tyre
// A car stands on y = 0 facing +z, centred on x = 0.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/mesh.h"
#include "platform/engine/renderer.h"

namespace content {

struct CarShape {
  float halfLength = 2.25f;
  float halfWidth = 0.95f;
  float sill = 0.3f;         // the body's underside
  float nose = 0.72f;        // the top of the nose
  float belt = 0.98f;        // the body's top at the cabin
  float roof = 1.42f;        // the top of the roof
  float hood = 1.5f;         // from the nose to the windscreen's foot
  float deck = 0.7f;         // from the tail to the rear window's foot
  float cabinInset = 0.16f;  // how much narrower the cabin's top is than the body on each side
  float wheelRadius = 0.36f;
};

inline constexpr int kPaintSlot = 0, kGlassSlot = 1, kTrimSlot = 2, kTailLampSlot = 3, kHeadLampSlot = 4,
                     kTyreSlot = 5;

std::shared_ptr<const engine::Mesh> CarBodyMesh(const std::string& name, const CarShape& shape);
std::shared_ptr<const engine::Mesh> CarTailLampMesh(const std::string& name, const CarShape& shape);
std::shared_ptr<const engine::Mesh> CarHeadLampMesh(const std::string& name, const CarShape& shape);
// Where a car's wheels turn: axle z from the centre and the track's half width.
float WheelAxle(const CarShape& shape);
float WheelTrack(const CarShape& shape);

// Gives body its mesh, bounds and the three body materials (paint first, "<name>_paint").
void DressCarBody(engine::Renderer& body, const std::string& name, const CarShape& shape, engine::Color paint);
// A traffic car: body, lamps and wheels in one mesh and six materials, the tail lamps glowing dimly.
void DressTrafficCar(engine::Renderer& body, const std::string& name, const CarShape& shape, engine::Color paint);

// The unit shape (x, y, z within −1..1) named by a renderer's mesh ("Wheel_Sport"), or null for a
// name that has none (drawn as a box). The pointer stays valid for the program's life.
const std::shared_ptr<const engine::Mesh>* NamedMesh(std::string_view name);

}  // namespace content
