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

racing::ModApplier* ShownCar() {
  MainMenuHandler* menu = MainMenuHandler::Instance();
  racing::VehicleController* car = menu ? menu->currentCar.Get() : nullptr;
  return car ? car->GetComponent<racing::ModApplier>() : nullptr;
}

const racing::CustomisationCatalogue& Catalogue() { return racing::CustomisationCatalogue::Instance(); }

}  // namespace

void CustomisationShop::VisitRefs(engine::RefVisitor& v) {
  for (auto& label : priceLabels) v(label);
  v(balanceLabel);
}

bool CustomisationShop::Owns(const std::string& carName, int n) const {
  return Price(n) <= 0 || store::Prefs::GetFlag(carName + OwnedSuffix() + std::to_string(n));
}

void CustomisationShop::Select(int n) {
  racing::ModApplier* car = ShownCar();
  if (car == nullptr || n < 1 || n > ItemCount()) return;
  const std::string& name = car->KeyBase();
  const int price = Price(n);
  const bool owned = Owns(name, n);
  if (!owned && Wallet::Balance() < price) return;
  if (!owned) store::Prefs::SetFlag(name + OwnedSuffix() + std::to_string(n), true);
  Choose(*car, n);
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
    if (label == nullptr || n > ItemCount()) continue;
    if (car != nullptr && Wears(*car, n))
      label->text = kSelectedText;
    else if (car != nullptr && Owns(car->KeyBase(), n))
      label->text = kOwnedText;
    else
      label->text = std::to_string(Price(n));
  }
}

int ColorShop::ItemCount() const { return static_cast<int>(Catalogue().paints.size()); }
int ColorShop::Price(int n) const { return Catalogue().PaintAt(n)->price; }
const std::string& ColorShop::OwnedSuffix() const { return PrefsEncryptedKeys::_OWNED_COLOR; }
bool ColorShop::Wears(const racing::ModApplier& car, int n) const {
  return car.bodyMaterial == Catalogue().PaintAt(n)->material->name;
}
void ColorShop::Choose(racing::ModApplier& car, int n) const { car.bodyMaterial = Catalogue().PaintAt(n)->material->name; }

int WheelShop::ItemCount() const { return static_cast<int>(Catalogue().wheelSets.size()); }
int WheelShop::Price(int n) const { return Catalogue().WheelSetAt(n)->price; }
const std::string& WheelShop::OwnedSuffix() const { return PrefsEncryptedKeys::_OWNED_WHEEL; }
bool WheelShop::Wears(const racing::ModApplier& car, int n) const {
  // No choice stored (0) or one no longer in the catalogue wears set 1, as the applier does.
  const int worn = Catalogue().WheelSetAt(car.selectedWheel) ? car.selectedWheel : 1;
  return worn == n;
}
void WheelShop::Choose(racing::ModApplier& car, int n) const { car.selectedWheel = n; }
