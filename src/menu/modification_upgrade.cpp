#include "menu/modification_upgrade.h"

#include <cstdint>
#include <limits>

#include "menu/coin_charge.h"
#include "menu/main_menu_handler.h"
#include "platform/engine/engine.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/mod_handler.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "settings/prefs_encrypted_keys.h"

using K = PrefsEncryptedKeys;

namespace {

const char* const kUpgradedText = "UPGRADED";

// The level of a performance class; null for the extras.
const int* LevelOf(const racing::ModApplier& a, UpgradeClass c) {
  switch (c) {
    case UpgradeClass::Speed: return &a.speedLevel;
    case UpgradeClass::Handling: return &a.handlingLevel;
    case UpgradeClass::Brake: return &a.brakeLevel;
    default: return nullptr;
  }
}

// The bought flag of an extra; null for the performance classes.
const bool* BoughtFlagOf(const racing::ModApplier& a, UpgradeClass c) {
  switch (c) {
    case UpgradeClass::Siren: return &a.sirenBought;
    case UpgradeClass::NOS: return &a.nosBought;
    case UpgradeClass::Turbo: return &a.turboBought;
    default: return nullptr;
  }
}

int SaturatedProduct(int a, int b) {
  const std::int64_t product = static_cast<std::int64_t>(a) * static_cast<std::int64_t>(b);
  if (product > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (product < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(product);
}

int Balance() { return store::Prefs::GetInt(K::_CURRENCY, 0); }

}  // namespace

void ModificationUpgrade::VisitRefs(engine::RefVisitor& v) {
  v(applier);
  v(upgradeButton);
  v(priceLabel);
  v(handler);
}

void ModificationUpgrade::Awake() { upgradeButton = GetComponent<ui::Button>(); }

void ModificationUpgrade::OnEnable() { applier = engine().FindObjectOfType<racing::ModApplier>(); }

void ModificationUpgrade::Start() {
  handler = engine().FindObjectOfType<racing::ModHandler>();
  CalculateUpgradePrice(engine().FindObjectOfType<racing::ModApplier>());
}

void ModificationUpgrade::CalculateUpgradePrice(const racing::ModApplier* upgradeApplier) {
  if (upgradeApplier == nullptr) return;
  if (const int* level = LevelOf(*upgradeApplier, upgradeClass))
    upgradePrice = SaturatedProduct(store::Prefs::GetInt(K::_BaseUpgradePrice, 0), *level + 1);
}

void ModificationUpgrade::CarChange() { CalculateUpgradePrice(engine().FindObjectOfType<racing::ModApplier>()); }

void ModificationUpgrade::Update() {
  if (const racing::ModApplier* shown = applier.Get()) {
    if (const int* level = LevelOf(*shown, upgradeClass)) {
      fullyUpgraded = *level >= racing::ModApplier::kMaxLevel;
      if (upgradeButton) upgradeButton->interactable = !fullyUpgraded;
    } else if (const bool* bought = BoughtFlagOf(*shown, upgradeClass)) {
      fullyUpgraded = *bought;
      if (upgradeButton) upgradeButton->interactable = !fullyUpgraded;
    }
  }
  if (!priceLabel) return;
  const std::string shown = fullyUpgraded ? std::string(kUpgradedText) : std::to_string(upgradePrice);
  if (priceLabel->text != shown) priceLabel->text = shown;
}

void ModificationUpgrade::OnClick() {
  MainMenuHandler* menu = MainMenuHandler::Instance();
  if (Balance() < upgradePrice) {
    if (menu != nullptr) menu->ShowPopUp("Not enough coins");
    return;
  }
  confirmUpgradeAction = ui::UnityAction::Bind(this, &ModificationUpgrade::ConfirmUpgrade);
  if (menu != nullptr)
    menu->ShowModUpgradePopup(confirmUpgradeAction,
                              "Do you want to upgrade this mod for " + std::to_string(upgradePrice) + " coins?");
}

void ModificationUpgrade::ConfirmUpgrade() {
  const int balance = Balance();
  if (fullyUpgraded && handler) {
    switch (upgradeClass) {
      case UpgradeClass::Siren: handler->UpgradeSiren(); break;
      case UpgradeClass::NOS: handler->UpgradeNOS(); break;
      case UpgradeClass::Turbo: handler->UpgradeTurbo(); break;
      default: break;
    }
  }
  if (balance >= upgradePrice && !fullyUpgraded) BuyUpgrade();
}

void ModificationUpgrade::BuyUpgrade() {
  const int balance = Balance();
  racing::ModApplier* shown = engine().FindObjectOfType<racing::ModApplier>();
  if (balance < upgradePrice || shown == nullptr || !handler) return;
  switch (upgradeClass) {
    case UpgradeClass::Speed:
      if (shown->speedLevel > 4) return;
      handler->UpgradeSpeed();
      break;
    case UpgradeClass::Handling:
      if (shown->handlingLevel > 4) return;
      handler->UpgradeHandling();
      break;
    case UpgradeClass::Brake:
      if (shown->brakeLevel > 4) return;
      handler->UpgradeBrake();
      break;
    case UpgradeClass::Siren:
      if (shown->sirenBought) return;
      handler->UpgradeSiren();
      break;
    case UpgradeClass::NOS:
      if (shown->nosBought) return;
      handler->UpgradeNOS();
      break;
    case UpgradeClass::Turbo:
      if (shown->turboBought) return;
      handler->UpgradeTurbo();
      break;
    default:
      return;
  }
  store::Prefs::SetInt(K::_CURRENCY, ChargeCoins(balance, upgradePrice));
  CalculateUpgradePrice(shown);
}
