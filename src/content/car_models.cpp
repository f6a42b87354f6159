/*
 * Generates car meshes and their materials from a CarShape. Body, TailLamps and HeadLamps append
 * pieces to a MeshBuilder, each piece tagged with the slot of the material that draws it. The
 * separate body and lamp meshes and the single traffic mesh come from these same helpers, so a
 * change to one alters both kinds of car. Material lists must follow the slot order.
 */
#include "content/car_models.h"

#include <algorithm>
#include <array>
#include <vector>

namespace content {

namespace {

std::shared_ptr<engine::Material> Material(const std::string& name, engine::Color colour) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  m->SetColor("_Color", colour);
  return m;
}

void Body(engine::MeshBuilder& b, const CarShape& s) {
  const float l = s.halfLength, w = s.halfWidth;
  // Hood and deck together must stay shorter than the car, or the cabin's length turns negative.
  // The default shape puts the windscreen's foot at 0.75 and the rear window's at −1.55, a cabin
  // of 2.3 with its roof from −0.124 back to −1.09.
  const float windscreen = l - s.hood, rearWindow = -l + s.deck;
  // The body's side profile (z, y): tail, deck, belt line, hood, nose.
  b.Prism({{-l, s.sill}, {l, s.sill}, {l, s.nose}, {windscreen, s.belt}, {rearWindow, s.belt}, {-l, s.belt - 0.08f}}, w,
          w - 0.04f, 0, kPaintSlot);
  // The cabin: windscreen and rear window raked, its glass under a painted roof.
  const float cabinLength = windscreen - rearWindow;
  const float roofFront = windscreen - cabinLength * 0.38f, roofRear = rearWindow + cabinLength * 0.2f;
  const float glassTop = s.roof - 0.05f;
  // The glass starts 0.02 below the belt line so that it sinks into the body and leaves no gap.
  b.Prism({{rearWindow, s.belt - 0.02f}, {windscreen, s.belt - 0.02f}, {roofFront, glassTop}, {roofRear, glassTop}},
          w - 0.06f, w - s.cabinInset, 0, kGlassSlot);
  // The slab reaches from 0.005 below the glass top to 0.005 above s.roof, and overhangs the glass
  // by 0.04 at front and back.
  b.Box({0, glassTop + 0.025f, (roofFront + roofRear) * 0.5f},
        {w - s.cabinInset - 0.01f, 0.03f, (roofFront - roofRear) * 0.5f + 0.04f}, kPaintSlot);
  // Centred just ahead of the nose, the grille stands 0.025 proud, so its face does not share a
  // plane with the body's.
  b.Box({0, s.sill + 0.1f, l + 0.005f}, {w - 0.25f, 0.07f, 0.02f}, kTrimSlot);
}

void TailLamps(engine::MeshBuilder& b, const CarShape& s, int slot) {
  for (float x : {-1.0f, 1.0f})
    b.Box({x * (s.halfWidth - 0.3f), s.belt - 0.2f, -s.halfLength - 0.005f}, {0.24f, 0.07f, 0.02f}, slot);
}

void HeadLamps(engine::MeshBuilder& b, const CarShape& s, int slot) {
  const float y = s.sill + (s.nose - s.sill) * 0.62f;
  for (float x : {-1.0f, 1.0f}) b.Box({x * (s.halfWidth - 0.3f), y, s.halfLength + 0.005f}, {0.2f, 0.06f, 0.02f}, slot);
}

// A wheel along x in the unit box: the tyre's tread and a rim cap of hub × the radius each side.
std::shared_ptr<const engine::Mesh> UnitWheel(const char* name, float hub, int segments) {
  engine::MeshBuilder b(name);
  b.CylinderX({0, 0, 0}, 1, 0.95f, segments, 1, 1);
  // Each cap spans 0.94 to 1 along x, overlapping the tyre's end at 0.95 and finishing exactly on
  // the unit box.
  for (float side : {-1.0f, 1.0f}) b.CylinderX({side * 0.97f, 0, 0}, hub, 0.03f, segments, 0, 0);
  return b.Build();
}

}  // namespace

// The second term keeps the wheel's edge at least 0.35 in from the car's end when the hood is
// short: half length 2, hood 1.15 and radius 0.34 give 2 − 0.69 = 1.31.
float WheelAxle(const CarShape& s) { return s.halfLength - std::max(s.hood * 0.55f, s.wheelRadius + 0.35f); }
float WheelTrack(const CarShape& s) { return s.halfWidth - 0.14f; }

std::shared_ptr<const engine::Mesh> CarBodyMesh(const std::string& name, const CarShape& s) {
  engine::MeshBuilder b(name);
  Body(b, s);
  return b.Build();
}

std::shared_ptr<const engine::Mesh> CarTailLampMesh(const std::string& name, const CarShape& s) {
  engine::MeshBuilder b(name);
  TailLamps(b, s, 0);
  return b.Build();
}

std::shared_ptr<const engine::Mesh> CarHeadLampMesh(const std::string& name, const CarShape& s) {
  engine::MeshBuilder b(name);
  HeadLamps(b, s, 0);
  return b.Build();
}

void DressCarBody(engine::Renderer& body, const std::string& name, const CarShape& shape, engine::Color paint) {
  body.geometry = CarBodyMesh(name + "_body", shape);
  body.localBounds = body.geometry->bounds();
  body.sharedMaterials = {Material(name + "_paint", paint), Material(name + "_glass", {0.06f, 0.08f, 0.12f, 1}),
                          Material(name + "_trim", {0.55f, 0.57f, 0.6f, 1})};
}

void DressTrafficCar(engine::Renderer& body, const std::string& name, const CarShape& shape, engine::Color paint) {
  // Called for the first three materials; its mesh is replaced below by the combined one.
  DressCarBody(body, name, shape, paint);
  engine::MeshBuilder b(name + "_car");
  Body(b, shape);
  TailLamps(b, shape, kTailLampSlot);
  HeadLamps(b, shape, kHeadLampSlot);
  const float axle = WheelAxle(shape), track = WheelTrack(shape);
  for (float x : {-track, track})
    for (float z : {-axle, axle}) b.CylinderX({x, shape.wheelRadius, z}, shape.wheelRadius, 0.13f, 10, kTyreSlot, kTrimSlot);
  body.geometry = b.Build();
  auto tail = Material(name + "_taillamps", {0.6f, 0.02f, 0.02f, 1});
  tail->SetColor("_EmissionColor", {1, 0, 0, 1});
  // Pushed in the order of slots 3, 4 and 5; swapping two would swap their colours on the mesh.
  body.sharedMaterials.push_back(std::move(tail));
  body.sharedMaterials.push_back(Material(name + "_headlamps", {0.85f, 0.85f, 0.78f, 1}));
  body.sharedMaterials.push_back(Material(name + "_tyre", {0.04f, 0.04f, 0.045f, 1}));
}

const std::shared_ptr<const engine::Mesh>* NamedMesh(std::string_view name) {
  // Wheel sets by the names the wheel shop sells; the hub's size and the segments tell them apart.
  struct Named {
    std::string_view name;
    std::shared_ptr<const engine::Mesh> mesh;
  };
  // Built once, on the first call, and static, which is why the address of an element can be
  // returned.
  static const std::array<Named, 4> kNamed{{
      {"Wheel_Stock", UnitWheel("Wheel_Stock", 0.55f, 12)},
      {"Wheel_Sport", UnitWheel("Wheel_Sport", 0.72f, 12)},
      {"Wheel_Turbine", UnitWheel("Wheel_Turbine", 0.66f, 16)},
      {"Wheel_DeepDish", UnitWheel("Wheel_DeepDish", 0.82f, 10)},
  }};
  for (const Named& n : kNamed)
    if (n.name == name) return &n.mesh;
  return nullptr;
}

}  // namespace content
