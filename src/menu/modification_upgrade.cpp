#include "menu/modification_upgrade.h"

#include <charconv>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

#include "menu/main_menu_handler.h"
#include "platform/engine/engine.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/mod_handler.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "settings/coins.h"
#include "settings/prefs_encrypted_keys.h"
#include "settings/wallet.h"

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

// Whether the car has all there is of a class (a performance class at the top level, an extra
// bought); empty for a value outside the enumeration.
std::optional<bool> IsFullyUpgraded(const racing::ModApplier& a, UpgradeClass c) {
  if (const int* level = LevelOf(a, c)) return *level >= racing::ModApplier::kMaxLevel;
  if (const bool* bought = BoughtFlagOf(a, c)) return *bought;
  return std::nullopt;
}

bool IsExtra(UpgradeClass c) { return c == UpgradeClass::Siren || c == UpgradeClass::NOS || c == UpgradeClass::Turbo; }

// The mod handler's operation for a class; null outside the enumeration.
using UpgradeOperation = void (racing::ModHandler::*)();
UpgradeOperation UpgradeOperationOf(UpgradeClass c) {
  switch (c) {
    case UpgradeClass::Speed: return &racing::ModHandler::UpgradeSpeed;
    case UpgradeClass::Handling: return &racing::ModHandler::UpgradeHandling;
    case UpgradeClass::Brake: return &racing::ModHandler::UpgradeBrake;
    case UpgradeClass::Siren: return &racing::ModHandler::UpgradeSiren;
    case UpgradeClass::NOS: return &racing::ModHandler::UpgradeNOS;
    case UpgradeClass::Turbo: return &racing::ModHandler::UpgradeTurbo;
  }
  return nullptr;
}

// Sets label to text unless it shows it already; assigning in place keeps the label's buffer, so a
// warm label is updated without allocating.
void ShowText(ui::Text& label, std::string_view text) {
  if (label.text != text) label.text.assign(text);
}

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
    upgradePrice = Coins::SaturatingMultiply(store::Prefs::GetInt(K::_BaseUpgradePrice, 0), *level + 1);
}

void ModificationUpgrade::CarChange() { CalculateUpgradePrice(engine().FindObjectOfType<racing::ModApplier>()); }

void ModificationUpgrade::Update() {
  if (const racing::ModApplier* shown = applier.Get()) {
    if (const std::optional<bool> full = IsFullyUpgraded(*shown, upgradeClass)) {
      fullyUpgraded = *full;
      if (upgradeButton) upgradeButton->interactable = !fullyUpgraded;
    }
  }
  if (!priceLabel) return;
  if (fullyUpgraded) {
    ShowText(*priceLabel, kUpgradedText);
    return;
  }
  char digits[std::numeric_limits<int>::digits10 + 2];  // sign and every digit of an int
  const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), upgradePrice);
  ShowText(*priceLabel, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void ModificationUpgrade::OnClick() {
  MainMenuHandler* menu = MainMenuHandler::Instance();
  if (Wallet::Balance() < upgradePrice) {
    if (menu != nullptr) menu->ShowPopUp("Not enough coins");
    return;
  }
  confirmUpgradeAction = ui::UnityAction::Bind<&ModificationUpgrade::ConfirmUpgrade>(this);
  if (menu != nullptr)
    menu->ShowModUpgradePopup(confirmUpgradeAction,
                              "Do you want to upgrade this mod for " + std::to_string(upgradePrice) + " coins?");
}

void ModificationUpgrade::ConfirmUpgrade() {
  const int balance = Wallet::Balance();
  // An extra that is already bought goes back to the mod handler for nothing (the siren toggles).
  if (fullyUpgraded && handler && IsExtra(upgradeClass)) (handler.Get()->*UpgradeOperationOf(upgradeClass))();
  if (balance >= upgradePrice && !fullyUpgraded) BuyUpgrade();
}

void ModificationUpgrade::BuyUpgrade() {
  const int balance = Wallet::Balance();
  racing::ModApplier* shown = engine().FindObjectOfType<racing::ModApplier>();
  if (balance < upgradePrice || shown == nullptr || !handler) return;
  const std::optional<bool> full = IsFullyUpgraded(*shown, upgradeClass);
  if (!full || *full) return;
  (handler.Get()->*UpgradeOperationOf(upgradeClass))();
  Wallet::Debit(upgradePrice);
  CalculateUpgradePrice(shown);
}
