/*
 * Fills and searches the lists of paints and wheel sets. Adding an item makes its material once,
 * and lookups hand out pointers into the lists, by number from 1 or by material name.
 */
#include "platform/racing/customisation_catalogue.h"

namespace racing {

namespace {

std::shared_ptr<engine::Material> MakeMaterial(std::string name, engine::Color colour) {
  auto material = std::make_shared<engine::Material>();
  material->name = std::move(name);
  material->SetColor("_Color", colour);
  return material;
}

template <class Item>
const Item* At(const std::vector<Item>& items, int n) {
  // Item 1 is items[0]. Testing n >= 1 first keeps a negative n from being cast to a huge size.
  return n >= 1 && static_cast<std::size_t>(n) <= items.size() ? &items[static_cast<std::size_t>(n - 1)] : nullptr;
}

}  // namespace

CustomisationCatalogue& CustomisationCatalogue::Instance() {
  return engine::Engine::Current().Extension<CustomisationCatalogue>();
}

Paint& CustomisationCatalogue::AddPaint(std::string materialName, engine::Color colour, int price) {
  // The reference lasts only until the next AddPaint, which may move the vector's elements.
  return paints.emplace_back(Paint{MakeMaterial(std::move(materialName), colour), price});
}

WheelSet& CustomisationCatalogue::AddWheelSet(std::string mesh, engine::Color colour, int price) {
  // Must come before the move below, which empties mesh.
  auto material = MakeMaterial(mesh + "_rim", colour);
  return wheelSets.emplace_back(WheelSet{std::move(mesh), std::move(material), price});
}

const Paint* CustomisationCatalogue::PaintAt(int n) const { return At(paints, n); }
const WheelSet* CustomisationCatalogue::WheelSetAt(int n) const { return At(wheelSets, n); }

const Paint* CustomisationCatalogue::FindPaint(const std::string& materialName) const {
  if (materialName.empty()) return nullptr;
  // Of two paints with one material name, the earlier is found.
  for (const Paint& paint : paints)
    if (paint.material && paint.material->name == materialName) return &paint;
  return nullptr;
}

}  // namespace racing
