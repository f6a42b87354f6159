#pragma once
// The garage's colour shop and wheel shop: a row of items (paints or wheel sets of the racing
// template's CustomisationCatalogue) for the car on show. Selecting item n (from 1):
//
//   | item n for the shown car        | effect                                                  |
//   |---------------------------------|---------------------------------------------------------|
//   | owned (flag set, or price <= 0)  | applied at once                                         |
//   | not owned, balance >= price      | owned and applied; the price taken from "Currency"       |
//   | not owned, balance <  price      | nothing, silently (as with a car)                        |
//   | n outside 1..count, or no car    | nothing                                                 |
//
// Stored per car (the shown car's object name + suffix): the ownership flag "OwnedColor<n>" /
// "OwnedWheel<n>", written as the racing template writes its flags (no int-change notification),
// and the choice through the car's ModApplier ("BodyMat" = the paint's material name,
// "SelectedWheel" = n). A purchase writes flag and choice first, then debits through the wallet
// with an immediate save, so the one commit holds all three: coins are never taken for an item
// that a crash then forgets. The balance labels follow the debit's int-change notification.
//
// Labels: priceLabels[n - 1] shows the price of an item not owned, "OWNED" for one owned, and
// "SELECTED" for the one the car wears; rewritten, with balanceLabel, when the shop is shown and
// after each select (the balance changes nowhere else while a shop is shown).
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace racing {
class ModApplier;
}
namespace ui {
class Text;
}

class CustomisationShop : public engine::Component {
 public:
  std::vector<engine::Ref<ui::Text>> priceLabels;  // one per item, in shop order
  engine::Ref<ui::Text> balanceLabel;              // the coin balance, shown with the prices

  void OnEnable() override { ShowPrices(); }
  void VisitRefs(engine::RefVisitor& v) override;

  void ShowPrices();

 protected:
  // One shop's items, n from 1: how many, a price, the suffix of the ownership flag, whether the
  // car wears one, and how the car records one as its choice (not saved, not yet on the renderers).
  struct ItemRow {
    int (*count)();
    int (*price)(int n);
    const std::string& (*ownedSuffix)();
    bool (*wears)(const racing::ModApplier& car, int n);
    void (*choose)(racing::ModApplier& car, int n);
  };

  void Select(int n);
  virtual const ItemRow& Row() const = 0;

 private:
  bool Owns(const std::string& carName, int n) const;
};

class ColorShop final : public engine::Behaviour<ColorShop, CustomisationShop> {
 public:
  void SelectColor(int n) { Select(n); }
  const ItemRow& Row() const override;
};

class WheelShop final : public engine::Behaviour<WheelShop, CustomisationShop> {
 public:
  void SelectWheel(int n) { Select(n); }
  const ItemRow& Row() const override;
};
