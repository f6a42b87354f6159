#pragma once
// The low-poly car models, generated from a few measurements per model: a body with a sloping
// hood and deck, a narrower cabin of dark glass under a painted roof, four wheels with rims, head
// lamps and a grille. The tail lamps are a mesh of their own (their renderer carries the
// tail-light material the brake-light controller drives).
//
// Material slots of a car's body mesh:
//   0 paint   1 glass   2 tyre   3 trim (rims, grille)   4 head lamps   5 tail lamps (traffic only)
// The car stands on y = 0 facing +z, centred on x = 0.
#include <memory>
#include <string>

#include "platform/engine/engine.h"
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

inline constexpr int kPaintSlot = 0, kGlassSlot = 1, kTyreSlot = 2, kTrimSlot = 3, kHeadLampSlot = 4,
                     kTailLampSlot = 5;

// withTailLamps adds the tail lamps in kTailLampSlot (traffic: one mesh, one draw a car).
std::shared_ptr<const engine::Mesh> CarBodyMesh(const std::string& name, const CarShape& shape,
                                                bool withTailLamps = false);
std::shared_ptr<const engine::Mesh> CarTailLampMesh(const std::string& name, const CarShape& shape);

// Gives body its mesh, bounds and the five slot materials in paint ("<name>_paint" …); returns the
// head-lamp material, whose "_EmissionColor" shows the headlights.
std::shared_ptr<engine::Material> DressCarBody(engine::Renderer& body, const std::string& name, const CarShape& shape,
                               engine::Color paint);
// A traffic car: the body with its tail lamps in one mesh, slot 5 glowing dimly red.
void DressTrafficCar(engine::Renderer& body, const std::string& name, const CarShape& shape, engine::Color paint);

}  // namespace content
