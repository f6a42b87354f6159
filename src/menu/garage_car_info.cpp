/*
 * Turns the shown car's live figures into a name, a price line and three bars scaled against the
 * best the catalogue can reach. Start() works out those maxima once, and Update() then polls the
 * menu handler. The bars are set on each pass, the texts only when the index differs from
 * shownIndex_ or an ownership write has raised ownershipChanged_.
 */
#include "menu/garage_car_info.h"

#include <algorithm>
#include <cctype>

#include "menu/main_menu_handler.h"
#include "platform/engine/game_object.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/player_car_catalogue.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "settings/prefs_encrypted_keys.h"

namespace {

void ShowFigure(const engine::Ref<ui::Slider>& bar, float figure, float best) {
  if (!bar) return;
  bar->minValue = 0;
  bar->maxValue = 1;
  // A figure of 180 against a best of 240 fills the bar to 0.75. A best of 0 gives an empty bar
  // instead of a division by zero.
  bar->SetValue(best > 0 ? figure / best : 0);
}

}  // namespace

std::string GarageCarInfo::DisplayName(std::string_view templateName) {
  std::string name;
  for (std::size_t i = 0; i < templateName.size(); ++i) {
    // The cctype functions are undefined for negative values other than EOF, which a plain char
    // can hold for bytes outside ASCII.
    const auto c = static_cast<unsigned char>(templateName[i]);
    // Runs of capitals are split as well: "GTCar" reads "G T CAR".
    if (i > 0 && std::isupper(c) && !std::isspace(static_cast<unsigned char>(templateName[i - 1]))) name += ' ';
    name += static_cast<char>(std::toupper(c));
  }
  return name;
}

void GarageCarInfo::OnEnable() {
  using Handler = engine::Delegate<void(const std::string&, int)>;
  KeepWhileEnabled(store::Prefs::OnSetPrefsInt.Connect(Handler::Bind<&GarageCarInfo::OnPrefsSetInt>(this)));
  shownIndex_ = -1;  // the car may have changed while the card was hidden
}

void GarageCarInfo::Start() {
  // Were the gain 0.1 per level and the top level 5, this factor would be 1.5.
  constexpr float kTopLevelGain = 1 + racing::ModApplier::kLevelGain * racing::ModApplier::kMaxLevel;
  for (const racing::PlayerCar& car : racing::PlayerCarCatalogue::Instance().playerCars) {
    bestSpeed_ = std::max(bestSpeed_, car.maxSpeed * kTopLevelGain);
    bestHandling_ = std::max(bestHandling_, car.handling * kTopLevelGain);
    bestBrake_ = std::max(bestBrake_, car.braking * kTopLevelGain);
  }
}

void GarageCarInfo::OnPrefsSetInt(const std::string& key, int /*value*/) {
  // Matches the ownership key of any car, not just the shown one; the cost is one extra rebuild of
  // the texts.
  if (key.ends_with(PrefsEncryptedKeys::_OWNED)) ownershipChanged_ = true;
}

void GarageCarInfo::Update() {
  const MainMenuHandler* menu = MainMenuHandler::Instance();
  if (menu == nullptr) return;
  if (menu->carIndex != shownIndex_ || ownershipChanged_) ShowCard(menu->carIndex);
  if (const racing::VehicleController* car = menu->currentCar.Get()) {
    ShowFigure(speedBar, car->maximumSpeed, bestSpeed_);
    ShowFigure(handlingBar, car->handling, bestHandling_);
    ShowFigure(brakeBar, car->maximumBrake, bestBrake_);
  }
}

void GarageCarInfo::ShowCard(int index) {
  // Both fields are settled before the range check below, so an index outside the catalogue is not
  // tried again each frame.
  shownIndex_ = index;
  ownershipChanged_ = false;
  const auto& cars = racing::PlayerCarCatalogue::Instance().playerCars;
  const MainMenuHandler* menu = MainMenuHandler::Instance();
  if (index < 0 || static_cast<std::size_t>(index) >= cars.size()) return;
  const racing::PlayerCar& car = cars[static_cast<std::size_t>(index)];
  if (const engine::GameObject* carTemplate = car.playerCar.Get()) ui::SetText(carName, DisplayName(carTemplate->name()));
  const auto copy = static_cast<std::size_t>(index);
  // A catalogue car without a garage copy counts as not owned and shows its price.
  const bool owned = copy < menu->createdCars.size() && menu->createdCars[copy] &&
                     store::Prefs::GetInt(menu->createdCars[copy]->name() + PrefsEncryptedKeys::_OWNED) == 1;
  ui::SetText(carPrice, owned ? "OWNED" : std::to_string(car.price) + " COINS");
}

void GarageCarInfo::VisitRefs(engine::RefVisitor& v) {
  v(carName);
  v(carPrice);
  v(speedBar);
  v(handlingBar);
  v(brakeBar);
}
