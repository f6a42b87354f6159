#pragma once
// A drawable: local bounds in its object's space, world-space bounds from the transform, its
// materials and its baked lightmap.
//
// Materials are shared, as an artist authors them: a Renderer holds its materials by index
// (sharedMaterials[i]) and several renderers may hold the same Material, so a change to it (an
// emission colour) shows on every renderer that uses it. Copying a renderer (Instantiate) shares
// its materials with the original; nothing here ever copies a Material behind the caller's back.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/mesh.h"

namespace engine {

class Material {
 public:
  std::string name;
  void SetColor(const std::string& property, Color c) { colors_[property] = c; }
  Color GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color{} : it->second;
  }
  bool HasProperty(const std::string& property) const { return colors_.count(property) || floats_.count(property); }
  void SetFloat(const std::string& property, float v) { floats_[property] = v; }
  float GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
  }
  void EnableKeyword(const std::string& k) { keywords_[k] = true; }
  void DisableKeyword(const std::string& k) { keywords_[k] = false; }
  bool IsKeywordEnabled(const std::string& k) const {
    auto it = keywords_.find(k);
    return it != keywords_.end() && it->second;
  }

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, bool> keywords_;
};

class Renderer : public Behaviour<Renderer> {
 public:
  Bounds localBounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  // The name of the shape a host draws inside localBounds ("Wheel_Sport"); empty for a plain box.
  std::string mesh;
  // The triangles to draw, when the scene made them from data (a car body, a road copy); they take
  // precedence over mesh and are drawn as they are, in the object's space. Shared with copies, like
  // the materials; each vertex names its material slot.
  std::shared_ptr<const Mesh> geometry;
  // The materials by index; entries may be shared with other renderers and may be null.
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  // Baked lighting: the lightmap this renderer samples (-1 none) and where in it, as scale (x, y)
  // and offset (z, w) of its lightmap coordinates.
  int lightmapIndex = -1;
  Vector4 lightmapScaleOffset{1, 1, 0, 0};

  // sharedMaterials[0], or null when there is none.
  Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front().get(); }
  // A new material as entry 0 (the renderer's own until it is handed to another); returns it.
  Material& MakeMaterial(std::string name);

  // The axis-aligned box around the local bounds' eight corners in world space.
  Bounds bounds() const;
};

// Layer numbers 0..31 with the engine's built-in names; a mask is a set of layers whose integer
// value has bit L set for layer L. Named layers: 0 "Default", 1 "TransparentFX", 2 "Ignore
// Raycast", 4 "Water", 5 "UI", 8 "PostProcessing", 9 "Road", 10 "Traffic", 11 "Player",
// 12 "Environment", 13 "Asphalt".
struct LayerMask {
  std::uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  // The mask of the named layers; unknown names add nothing.
  static LayerMask GetMask(std::initializer_list<const char*> names) {
    LayerMask m;
    for (const char* n : names)
      if (int l = NameToLayer(n); l >= 0) m.value |= 1u << l;
    return m;
  }
  static LayerMask Of(std::initializer_list<int> layers) {
    LayerMask m;
    for (int l : layers)
      if (l >= 0 && l < 32) m.value |= 1u << l;
    return m;
  }
  // -1 for an unknown name.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
};

}  // namespace engine
