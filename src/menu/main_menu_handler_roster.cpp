// MainMenuHandler: creation and the car roster.
#include <string>

#include "menu/main_menu_handler.h"

#include <utility>
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/media/audio_source.h"
#include "platform/racing/audio_source_factory.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/player_car_catalogue.h"
#include "platform/racing/template_settings.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/encrypted_prefs.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "settings/coins.h"
#include "settings/prefs_encrypted_keys.h"
#include "settings/wallet.h"

using K = PrefsEncryptedKeys;


namespace {

// The first Text below the object (depth first, inactive ones included), not the object's own.
ui::Text* FirstTextChild(engine::GameObject& object) {
  for (engine::Transform* child : object.transform().children())
    if (auto* text = child->gameObject().GetComponentInChildren<ui::Text>(true)) return text;
  return nullptr;
}

// Only a stored 1 counts as owned; any other value leaves the car for sale.
bool IsOwned(const std::string& carName) { return store::Prefs::GetInt(carName + K::_OWNED) == 1; }

}  // namespace

void MainMenuHandler::Awake() {
  // Comes ahead of the prefs reads in StoredSelection() and SpawnCar(). The check avoids a second
  // initialisation when the store is already set up.
  if (!store::EncryptedPrefs::IsInitialized()) store::EncryptedPrefs::Initialize();
  engine::Application& app = engine().app();
  app.screenNeverSleeps = true;
  setupInstance();

  // Sets time and sound back to running values, whatever state an earlier scene left these
  // engine-wide settings in.
  engine().time().timeScale = 1;
  app.audioListenerVolume = 1;
  app.audioListenerPause = false;

  const engine::Settings& settings = engine().settings();
  playStoreURL = settings.GetString("playStoreUrl");
  moreGamesPlayStoreURL = settings.GetString("moreGamesPlayStoreUrl");
  appStoreURL = settings.GetString("appStoreUrl");
  moreGamesAppStoreURL = settings.GetString("moreGamesAppStoreUrl");

  StartSoundtrack();

  // The order matters: SpawnCar() needs both a valid index and the garage copies, and returns
  // without showing a car if either is lacking.
  carIndex = StoredSelection();
  CreateCars();
  SpawnCar();
}

int MainMenuHandler::StoredSelection() const {
  // With 4 cars in the catalogue a stored 3 is kept, while 4 or -1 gives 0.
  const int selected = store::Prefs::GetInt(K::_SELECTED_PLAYER_CAR_INDEX, 0);
  const int carCount = static_cast<int>(racing::PlayerCarCatalogue::Instance().playerCars.size());
  // A selection stored for a longer catalogue falls back to the first car.
  return selected < 0 || selected >= carCount ? 0 : selected;
}

void MainMenuHandler::ShowSelectionUnlessShownCarOwned() {
  // The second test covers a stored selection that is itself not owned: that car is already on
  // show, so there is nothing to switch or remember.
  if (ShownCarOwned() || carIndex == StoredSelection()) return;
  // Saved before carIndex is overwritten. With unowned car 3 on show and car 1 stored, the home
  // screen shows car 1 and the garage later returns to car 3.
  garageReturnIndex_ = carIndex;
  carIndex = StoredSelection();
  SpawnCar();
}

void MainMenuHandler::ShowCarTheGarageWasLeftOn() {
  if (garageReturnIndex_ < 0) return;
  // Taking the index also clears it, so it serves one reopening; after that the garage opens on
  // whichever car is on show.
  carIndex = std::exchange(garageReturnIndex_, -1);
  SpawnCar();
}

void MainMenuHandler::setupInstance() { Singleton::Claim(*this); }

void MainMenuHandler::CreateCars() {
  const auto& cars = racing::PlayerCarCatalogue::Instance().playerCars;
  // All three vectors get the full catalogue size up front, so position i means the same car in
  // each, even when a car is skipped below.
  createdCars.assign(cars.size(), nullptr);
  currentCarControllers.assign(cars.size(), nullptr);
  currentModAppliers.assign(cars.size(), nullptr);
  for (std::size_t i = 0; i < cars.size(); ++i) {
    const engine::GameObject* carTemplate = cars[i].playerCar.Get();
    if (carTemplate == nullptr) {
      engine::Log::Error("Garage: catalogue car " + std::to_string(i) + " has no template");
      // The entry stays null, which is why SpawnCar(), ShownCarOwned() and BuyCar() test the copy
      // before using it.
      continue;
    }
    engine::GameObject& car = engine().Instantiate(*carTemplate);
    createdCars[i] = &car;
    auto* controller = car.GetComponent<racing::VehicleController>();
    if (controller != nullptr) {
      // The copy carries a driving controller, so control is taken away and the engine stopped for
      // a car that only stands on show.
      controller->canControl = false;
      controller->KillEngine();
      controller->lowBeamHeadLightsOn = true;
    }
    // Copies start hidden; SpawnCar() activates the one at carIndex.
    car.SetActive(false);
    currentCarControllers[i] = controller;
    currentModAppliers[i] = car.GetComponent<racing::ModApplier>();
  }
}

// Brings the garage display into line with carIndex: the ownership flag, the buttons, the visible
// copy and currentCar. Paging, buying and the switches between home and garage change the index or
// the ownership first and then call this, so it must work when repeated for the same car. An index
// without a copy leaves the display as it was.
void MainMenuHandler::SpawnCar() {
  const auto& cars = racing::PlayerCarCatalogue::Instance().playerCars;
  const auto index = static_cast<std::size_t>(carIndex);
  if (carIndex < 0 || index >= cars.size() || index >= createdCars.size() || !createdCars[index]) return;
  const racing::PlayerCar& entry = cars[index];
  engine::GameObject& shown = *createdCars[index];
  const std::string carName = shown.name();

  // Has to precede the ownership read below, so that a free or unlocked car counts as owned the
  // first time it is shown. The write is repeated on each showing.
  if (entry.price <= 0 || entry.unlocked) store::Prefs::SetInt(carName + K::_OWNED, 1);

  ui::Text* priceText = buyCarButton ? FirstTextChild(*buyCarButton) : nullptr;
  const bool owned = IsOwned(carName);
  if (owned) {
    if (priceText != nullptr) priceText->text.clear();
    if (buyCarButton) buyCarButton->SetActive(false);
    if (selectCarButton) selectCarButton->SetActive(true);
    if (modCarPanel) modCarPanel->SetActive(true);
  } else {
    if (selectCarButton) selectCarButton->SetActive(false);
    if (buyCarButton) buyCarButton->SetActive(true);
    if (modCarPanel) modCarPanel->SetActive(false);
    if (priceText != nullptr) priceText->text = "BUY FOR\n" + std::to_string(entry.price);
  }
  for (auto& control : ownedCarControls)
    if (control) control->SetActive(owned);

  // Hiding every copy first means the previously shown car need not be known. Each copy is also
  // put back on the spawn spot, the one about to be shown included.
  for (const auto& car : createdCars) {
    if (!car) continue;
    car->SetActive(false);
    if (carSpawnLocation) {
      const engine::Transform& spot = carSpawnLocation->transform();
      car->transform().SetPositionAndRotation(spot.position(), spot.rotation());
    }
  }
  // Activated only after the move, so the car appears at the spawn spot.
  shown.SetActive(true);
  currentCar = shown.GetComponent<racing::VehicleController>();
}

void MainMenuHandler::PositiveCarIndex() {
  const int carCount = static_cast<int>(createdCars.size());
  ++carIndex;
  // With 4 cars, stepping on from 3 wraps to 0.
  if (carIndex >= carCount) carIndex = 0;
  SpawnCar();
}

void MainMenuHandler::NegativeCarIndex() {
  const int carCount = static_cast<int>(createdCars.size());
  --carIndex;
  // With 4 cars, stepping back from 0 gives 3; with no copies the index stays 0 instead of -1.
  if (carIndex < 0) carIndex = carCount > 0 ? carCount - 1 : 0;
  SpawnCar();
}

void MainMenuHandler::SelectCar() {
  // SelectScene() calls this before loading, so an owned car on show becomes the stored choice
  // even if the player never pressed select.
  if (ShownCarOwned()) store::Prefs::SetInt(K::_SELECTED_PLAYER_CAR_INDEX, carIndex);
}

bool MainMenuHandler::ShownCarOwned() const {
  const auto index = static_cast<std::size_t>(carIndex);
  return carIndex >= 0 && index < createdCars.size() && createdCars[index] && IsOwned(createdCars[index]->name());
}

void MainMenuHandler::BuyCar() {
  const auto& cars = racing::PlayerCarCatalogue::Instance().playerCars;
  const auto index = static_cast<std::size_t>(carIndex);
  if (carIndex < 0 || index >= cars.size() || index >= createdCars.size() || !createdCars[index]) return;
  const int price = cars[index].price;
  // With 1000 coins a car at 1000 is sold and one at 1001 is refused, without a message.
  if (Wallet::Balance() < price) return;
  // The flag first, so the balance's save commits both.
  store::Prefs::SetInt(createdCars[index]->name() + K::_OWNED, 1);
  Wallet::Debit(price);
  // The handler's own prefs callback reacts only to the balance, so the buttons are switched from
  // buy to select by showing the car again.
  SpawnCar();
}

// Passes on each reference the handler holds, the elements of its vectors included, so a Ref field
// added to the class needs a line here too.
void MainMenuHandler::VisitRefs(engine::RefVisitor& v) {
  v(carSpawnLocation);
  for (auto& car : createdCars) v(car);
  v(currentCar);
  v(optionsMenu);
  v(carSelectionMenu);
  v(modsSelectionMenu);
  v(sceneSelectionMenu);
  v(shopMenu);
  v(colorShopMenu);
  v(wheelShopMenu);
  v(homeMenu);
  v(popupMessage);
  v(highScoreMenu);
  v(loadingScreenBackgroundImage);
  v(loadingScreen);
  v(loadingBar);
  for (auto& c : currentCarControllers) v(c);
  for (auto& a : currentModAppliers) v(a);
  for (auto* text : {&coinPack1Price, &coinPack1amount, &coinPack2Price, &coinPack2amount, &coinPack3Price,
                     &coinPack3amount, &currency, &garageCurrency, &bestScoreOneWay, &bestScoreTwoWay,
                     &bestScoreTimeLeft, &bestScoreBomb, &msgPopUpText})
    v(*text);
  v(buyCarButton);
  v(selectCarButton);
  v(modCarPanel);
  for (auto& control : ownedCarControls) v(control);
  v(yesButton);
  v(noButton);
  v(backPopup);
  v(mainMenuSoundtrack);
}

void MainMenuHandler::StartSoundtrack() {
  const auto& clips = racing::TemplateSettings::Instance().mainMenuClips;
  // Without clips the menu has no soundtrack, and the random pick below needs at least one to
  // index.
  if (clips.empty()) return;
  const int pick = engine().random().Range(0, static_cast<int>(clips.size()));
  media::AudioSource& source = racing::AudioSourceFactory::NewAudioSource(
      gameObject(), "Main Menu Soundtrack", 0, 0, 1, clips[static_cast<std::size_t>(pick)], true, true, false);
  mainMenuSoundtrack = &source;
  // Lets the soundtrack play on while the listener is paused or turned down.
  source.ignoreListenerPause = true;
  source.ignoreListenerVolume = true;
  source.group = media::AudioGroup::Music;  // the player's music volume still applies
}
