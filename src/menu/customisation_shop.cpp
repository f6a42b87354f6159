/*
 * Runs both garage shops through one purchase routine, with the differences between paints and
 * wheel sets supplied by the table of functions that each shop returns from Row(). A selection
 * goes from the car on show through the ownership check and the wallet to the car's ModApplier,
 * and ends by rewriting the labels. Item numbers count from 1, so label n sits at position n - 1.
 */
#include "menu/customisation_shop.h"

#include "menu/main_menu_handler.h"
#include "platform/engine/game_object.h"
#include "platform/racing/customisation_catalogue.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "settings/prefs_encrypted_keys.h"
#include "settings/wallet.h"

namespace {

constexpr char kOwnedText[] = "OWNED";
constexpr char kSelectedText[] = "SELECTED";

// The car on show, or null when there is none or it is not owned (nothing is sold for it).
racing::ModApplier* ShownCar() {
  MainMenuHandler* menu = MainMenuHandler::Instance();
  if (menu == nullptr || !menu->ShownCarOwned()) return nullptr;
  racing::VehicleController* car = menu->currentCar.Get();
  // A car without a ModApplier also reads as null: Select() then does nothing and the labels show
  // plain prices.
  return car ? car->GetComponent<racing::ModApplier>() : nullptr;
}

const racing::CustomisationCatalogue& Catalogue() { return racing::CustomisationCatalogue::Instance(); }

}  // namespace

void CustomisationShop::VisitRefs(engine::RefVisitor& v) {
  for (auto& label : priceLabels) v(label);
  v(balanceLabel);
}

bool CustomisationShop::Owns(const std::string& carName, int n) const {
  // Needs n within 1..count, because price(n) dereferences the catalogue entry; both callers check
  // that first. A free item is owned without any stored flag.
  return Row().price(n) <= 0 || store::Prefs::GetFlag(carName + Row().ownedSuffix() + std::to_string(n));
}

void CustomisationShop::Select(int n) {
  racing::ModApplier* car = ShownCar();
  if (car == nullptr || n < 1 || n > Row().count()) return;
  const std::string& name = car->KeyBase();
  const int price = Row().price(n);
  // Kept from before the flag is written: asking again afterwards would find the item owned and
  // skip the debit.
  const bool owned = Owns(name, n);
  // A balance equal to the price is enough: 500 coins buy an item at 500.
  if (!owned && Wallet::Balance() < price) return;
  if (!owned) store::Prefs::SetFlag(name + Row().ownedSuffix() + std::to_string(n), true);
  Row().choose(*car, n);
  car->Save();
  car->ApplyCustomisation();
  if (!owned) Wallet::Debit(price);
  ShowPrices();
}

void CustomisationShop::ShowPrices() {
  const racing::ModApplier* car = ShownCar();
  if (ui::Text* balance = balanceLabel.Get()) balance->text = std::to_string(Wallet::Balance());
  for (int n = 1; n <= static_cast<int>(priceLabels.size()); ++n) {
    ui::Text* label = priceLabels[static_cast<std::size_t>(n - 1)].Get();
    // Labels beyond the end of the catalogue keep the text they have.
    if (label == nullptr || n > Row().count()) continue;
    // Tested before ownership, since a worn item is normally owned too and would otherwise read
    // OWNED.
    if (car != nullptr && Row().wears(*car, n))
      label->text = kSelectedText;
    else if (car != nullptr && Owns(car->KeyBase(), n))
      label->text = kOwnedText;
    else
      label->text = std::to_string(Row().price(n));
  }
}

const CustomisationShop::ItemRow& ColorShop::Row() const {
  static constexpr ItemRow kPaints{
      .count = [] { return static_cast<int>(Catalogue().paints.size()); },
      .price = [](int n) { return Catalogue().PaintAt(n)->price; },
      .ownedSuffix = []() -> const std::string& { return PrefsEncryptedKeys::_OWNED_COLOR; },
      .wears = [](const racing::ModApplier& car, int n) {
        // Compared by material name, so two paints that share a material would both count as worn.
        return car.bodyMaterial == Catalogue().PaintAt(n)->material->name;
      },
      .choose = [](racing::ModApplier& car, int n) { car.bodyMaterial = Catalogue().PaintAt(n)->material->name; },
  };
  return kPaints;
}

const CustomisationShop::ItemRow& WheelShop::Row() const {
  static constexpr ItemRow kWheelSets{
      .count = [] { return static_cast<int>(Catalogue().wheelSets.size()); },
      .price = [](int n) { return Catalogue().WheelSetAt(n)->price; },
      .ownedSuffix = []() -> const std::string& { return PrefsEncryptedKeys::_OWNED_WHEEL; },
      // No choice stored (0) or one no longer in the catalogue wears set 1, as the applier does.
      .wears = [](const racing::ModApplier& car, int n) {
        // With 3 wheel sets, a stored 0 or 7 makes set 1 the worn one, while a stored 2 makes it
        // set 2.
        return (Catalogue().WheelSetAt(car.selectedWheel) ? car.selectedWheel : 1) == n;
      },
      .choose = [](racing::ModApplier& car, int n) { car.selectedWheel = n; },
  };
  return kWheelSets;
}
