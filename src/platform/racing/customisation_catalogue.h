#pragma once
// The racing template's paints and wheel sets: what the colour and wheel shops sell and what a
// car's ModApplier puts on it. One catalogue per engine, filled once by the build (like the player
// car catalogue); items are numbered from 1 in shop order, and a car's stored choice and ownership
// name them by that number (paint: by its material name), so entries are only ever appended.
//
// Each item owns one shared material: every car wearing a paint holds the same Material, as an
// artist's material asset is shared, so no material is made per car or per frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/renderer.h"

namespace racing {

struct Paint {
  std::shared_ptr<engine::Material> material;  // its name is the stored "BodyMat"; "_Color" the paint
  int price = 0;                                // coins; 0 or less is free
};

struct WheelSet {
  std::string mesh;                             // the wheels' Renderer::mesh
  std::shared_ptr<engine::Material> material;  // tyre and rim, "_Color"
  int price = 0;
};

class CustomisationCatalogue {
 public:
  explicit CustomisationCatalogue(engine::Engine&) {}
  CustomisationCatalogue(const CustomisationCatalogue&) = delete;
  CustomisationCatalogue& operator=(const CustomisationCatalogue&) = delete;

  // The catalogue of the current engine.
  static CustomisationCatalogue& Instance();

  // Appends an item with a new material of that name and colour; returns it.
  Paint& AddPaint(std::string materialName, engine::Color colour, int price);
  WheelSet& AddWheelSet(std::string mesh, engine::Color colour, int price);

  // Item number n (from 1); null outside 1..count.
  const Paint* PaintAt(int n) const;
  const WheelSet* WheelSetAt(int n) const;
  // The paint whose material has that name; null for none (an empty name included).
  const Paint* FindPaint(const std::string& materialName) const;

  std::vector<Paint> paints;
  std::vector<WheelSet> wheelSets;  // set 1 is the one every car comes with
};

}  // namespace racing
