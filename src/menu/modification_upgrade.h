#pragma once
// One upgrade button of the garage's upgrade panel: prices the next step of its upgrade class for
// the shown car, shows the price or "UPGRADED", confirms through the main menu's yes/no pop-up,
// charges the coins and lets the racing template's mod handler upgrade the shown car.
//
// Prices: Speed, Handling and Brake cost "base_upgrade_price" × (level + 1), so 2000 … 10000 with
// the first-run base; a product beyond the int range saturates. Siren, NOS and Turbo are never
// priced: upgradePrice stays 0 and they are granted for 0 coins after the confirmation.
//
// Lookups: `applier` is the active mod applier when the component is enabled (the shown car); the
// price is computed from the active mod applier found afresh; `handler` is found on the first frame.
// The fully-upgraded state (level 5, or the extra bought) is recomputed every frame from `applier`
// and makes the button non-interactable; the label is rewritten only when its text changes, and the
// per-frame work does not allocate once the label holds a price.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"

namespace racing {
class ModApplier;
class ModHandler;
}  // namespace racing
namespace ui {
class Text;
}

enum class UpgradeClass { Speed = 0, Handling = 1, Brake = 2, Siren = 3, NOS = 4, Turbo = 5 };

class ModificationUpgrade : public engine::Behaviour<ModificationUpgrade> {
 public:
  UpgradeClass upgradeClass = UpgradeClass::Speed;
  engine::Ref<racing::ModApplier> applier;
  int upgradePrice = 0;
  bool fullyUpgraded = false;
  engine::Ref<ui::Button> upgradeButton;
  engine::Ref<ui::Text> priceLabel;
  ui::UnityAction confirmUpgradeAction;
  engine::Ref<racing::ModHandler> handler;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  // Bound to the upgrade button: "Not enough coins", or the confirmation pop-up.
  void OnClick();
  // Recomputes the price for the car shown now.
  void CarChange();

  void VisitRefs(engine::RefVisitor& v) override;

 private:
  void ConfirmUpgrade();
  void BuyUpgrade();
  void CalculateUpgradePrice(const racing::ModApplier* upgradeApplier);
};
