#include "content/car_models.h"

#include <algorithm>
#include <vector>

namespace content {

namespace {

using engine::Vector2;
using engine::Vector3;

std::shared_ptr<engine::Material> Material(const std::string& name, engine::Color colour) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  m->SetColor("_Color", colour);
  return m;
}

void TailLamps(engine::MeshBuilder& b, const CarShape& s, int slot) {
  const float y = s.belt - 0.2f;
  for (float x : {-1.0f, 1.0f})
    b.Box({x * (s.halfWidth - 0.3f), y, -s.halfLength - 0.005f}, {0.24f, 0.07f, 0.02f}, slot);
}

}  // namespace

std::shared_ptr<const engine::Mesh> CarBodyMesh(const std::string& name, const CarShape& s, bool withTailLamps) {
  const float l = s.halfLength, w = s.halfWidth;
  const float windscreen = l - s.hood, rearWindow = -l + s.deck;
  engine::MeshBuilder b(name);
  // The body's side profile (z, y): tail, deck, belt line, hood, nose.
  b.Prism({{-l, s.sill}, {l, s.sill}, {l, s.nose}, {windscreen, s.belt}, {rearWindow, s.belt},
           {-l, s.belt - 0.08f}},
          w, w - 0.04f, 0, kPaintSlot);
  // The cabin: windscreen and rear window raked, its glass under a painted roof.
  const float cabinLength = windscreen - rearWindow;
  const float roofFront = windscreen - cabinLength * 0.38f, roofRear = rearWindow + cabinLength * 0.2f;
  const float glassTop = s.roof - 0.05f;
  b.Prism({{rearWindow, s.belt - 0.02f}, {windscreen, s.belt - 0.02f}, {roofFront, glassTop}, {roofRear, glassTop}},
          w - 0.06f, w - s.cabinInset, 0, kGlassSlot);
  b.Box({0, glassTop + 0.025f, (roofFront + roofRear) * 0.5f},
        {w - s.cabinInset - 0.01f, 0.03f, (roofFront - roofRear) * 0.5f + 0.04f}, kPaintSlot);
  // Wheels, a little inside the body's sides.
  const float axle = l - std::max(s.hood * 0.55f, s.wheelRadius + 0.35f);
  for (float x : {-1.0f, 1.0f})
    for (float z : {-axle, axle})
      b.CylinderX({x * (w - 0.14f), s.wheelRadius, z}, s.wheelRadius, 0.13f, 12, kTyreSlot, kTrimSlot);
  // Head lamps and the grille between them on the nose.
  const float lampY = s.sill + (s.nose - s.sill) * 0.62f;
  for (float x : {-1.0f, 1.0f}) b.Box({x * (w - 0.3f), lampY, l + 0.005f}, {0.2f, 0.06f, 0.02f}, kHeadLampSlot);
  b.Box({0, s.sill + 0.1f, l + 0.005f}, {w - 0.25f, 0.07f, 0.02f}, kTrimSlot);
  if (withTailLamps) TailLamps(b, s, kTailLampSlot);
  return b.Build();
}

std::shared_ptr<const engine::Mesh> CarTailLampMesh(const std::string& name, const CarShape& s) {
  engine::MeshBuilder b(name);
  TailLamps(b, s, 0);
  return b.Build();
}

std::shared_ptr<engine::Material> DressCarBody(engine::Renderer& body, const std::string& name, const CarShape& shape,
                               engine::Color paint) {
  body.mesh = CarBodyMesh(name + "_body", shape);
  body.localBounds = body.mesh->bounds();
  auto headLamps = Material(name + "_headlamps", {0.85f, 0.85f, 0.78f, 1});
  headLamps->SetColor("_EmissionColor", {0.6f, 0.6f, 0.55f, 1});
  headLamps->EnableKeyword("_EMISSION");
  body.sharedMaterials = {Material(name + "_paint", paint), Material(name + "_glass", {0.06f, 0.08f, 0.12f, 1}),
                          Material(name + "_tyre", {0.04f, 0.04f, 0.045f, 1}),
                          Material(name + "_trim", {0.55f, 0.57f, 0.6f, 1}), headLamps};
  return headLamps;
}

void DressTrafficCar(engine::Renderer& body, const std::string& name, const CarShape& shape, engine::Color paint) {
  DressCarBody(body, name, shape, paint);
  body.mesh = CarBodyMesh(name + "_body", shape, true);
  body.localBounds = body.mesh->bounds();
  auto tailLamps = Material(name + "_taillamps", {0.6f, 0.02f, 0.02f, 1});
  tailLamps->SetColor("_EmissionColor", {1, 0, 0, 1});
  body.sharedMaterials.push_back(std::move(tailLamps));
}

}  // namespace content
