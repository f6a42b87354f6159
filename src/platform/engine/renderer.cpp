/*
 * Works out a renderer's world box, gives it a fresh first material, and maps layer names to
 * numbers and back through one fixed table.
 */
#include "platform/engine/renderer.h"

#include <array>

#include "platform/engine/game_object.h"

namespace engine {

Bounds Renderer::bounds() const {
  const Transform& t = transform();
  Vector3 lo = localBounds.Min(), hi = localBounds.Max();
  Bounds out{t.TransformPoint(lo), {0, 0, 0}};
  // Each bit of i picks low or high on one axis: i = 5 (binary 101) gives hi.x, lo.y, hi.z. All
  // eight are needed, as a rotation can make any corner the extreme one.
  for (int i = 0; i < 8; ++i) {
    Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    out.Encapsulate(Bounds{t.TransformPoint(corner), {0, 0, 0}});
  }
  return out;
}

Material& Renderer::MakeMaterial(std::string name) {
  auto made = std::make_shared<Material>();
  made->name = std::move(name);
  // Only this renderer's slot changes; others that share the old material keep it.
  if (sharedMaterials.empty())
    sharedMaterials.push_back(made);
  else
    sharedMaterials.front() = made;
  return *made;
}

namespace {
const std::array<const char*, 32>& LayerNames() {
  static const std::array<const char*, 32> names = {
      "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "PostProcessing", "Road",
      "Traffic", "Player", "Environment", "Asphalt", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "", ""};
  return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (name == LayerNames()[static_cast<std::size_t>(i)]) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return "";
  return LayerNames()[static_cast<std::size_t>(layer)];
}

}  // namespace engine
