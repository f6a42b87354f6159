#pragma once
// A drawable: local bounds in its object's space, world-space bounds from the transform, and a
// material with named colour and float properties (emission, effect parameters).
#include <map>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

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
  Material material;
  // The axis-aligned box around the local bounds' eight corners in world space.
  Bounds bounds() const;
  bool WantsUpdate() const override { return false; }
};

// Layer numbers 0..31 with the engine's built-in names; a mask is a set of layers.
struct LayerMask {
  std::uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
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
