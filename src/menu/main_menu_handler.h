#pragma once
// The controller of the main-menu scene, split by concern over three files:
//   main_menu_handler_roster.cpp      creation, garage copies, paging, buying and selecting cars
//   main_menu_handler_navigation.cpp  panels, pop-ups, best scores, game mode, scene loading, pages
//   main_menu_handler_coins.cpp       balance labels, coin-pack panel, coin credit
//
// One handler per scene: the first registers itself as Instance(); a later one destroys its own
// object (its remaining creation steps still run, as for the first). A handler destroyed with its
// scene reads as absent, so the next scene's handler registers itself.
//
// The racing template reads the garage through racing::GarageView: carIndex, currentCarControllers
// and currentModAppliers find the shown car; the object name of currentCar is the shown car's key
// base. Exactly one garage copy is active after SpawnCar(): the shown one.
//
// Stored keys: "Currency", "<car>Owned", "SelectedPlayerCarIndex", "SelectedModeIndex", the pack
// amounts and the best scores. All coin sums saturate at the int range instead of wrapping.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/singleton.h"
#include "platform/racing/garage_view.h"
#include "platform/ui/button.h"

namespace engine {
class GameObject;
}
namespace ui {
class Image;
class Slider;
class Text;
}  // namespace ui
namespace media {
class AudioSource;
}
namespace racing {
class ModApplier;
class VehicleController;
}  // namespace racing

class MainMenuHandler : public engine::Behaviour<MainMenuHandler>, public racing::GarageView {
  using Singleton = engine::SceneSingleton<MainMenuHandler, engine::DuplicatePolicy::KeepFirst>;

 public:
  static constexpr float kMenuSwitchDelaySeconds = 0.3f;

  // The registered handler; null when none is registered or it has been destroyed.
  static MainMenuHandler* Instance() { return Singleton::Get(); }

  // --- Fields, in the order of the scene data ------------------------------------------------
  engine::Ref<engine::GameObject> carSpawnLocation;  // where the shown car stands (its transform)
  std::vector<engine::Ref<engine::GameObject>> createdCars;  // garage copies, catalogue order
  engine::Ref<racing::VehicleController> currentCar;         // the shown car's controller
  int carIndex = 0;

  engine::Ref<engine::GameObject> optionsMenu, carSelectionMenu, modsSelectionMenu, sceneSelectionMenu,
      shopMenu, homeMenu;
  engine::Ref<engine::GameObject> colorShopMenu, wheelShopMenu;  // the garage's paint and wheel shops
  engine::Ref<engine::GameObject> popupMessage;
  engine::Ref<engine::GameObject> highScoreMenu;
  std::shared_ptr<engine::AsyncOperation> async;  // null until the first SelectScene
  engine::Ref<ui::Image> loadingScreenBackgroundImage;
  engine::Ref<engine::GameObject> loadingScreen;
  engine::Ref<ui::Slider> loadingBar;
  std::vector<std::string> loadingBackgroundImages;  // sprite names

  std::vector<engine::Ref<racing::VehicleController>> currentCarControllers;  // parallel to createdCars
  std::vector<engine::Ref<racing::ModApplier>> currentModAppliers;            // parallel to createdCars

  engine::Ref<ui::Text> coinPack1Price, coinPack1amount, coinPack2Price, coinPack2amount, coinPack3Price,
      coinPack3amount;
  engine::Ref<ui::Text> currency, garageCurrency;
  engine::Ref<engine::GameObject> buyCarButton;  // its first text child shows the price
  engine::Ref<engine::GameObject> selectCarButton;
  engine::Ref<engine::GameObject> modCarPanel;
  // The garage's ways into a car's upgrades, paint and wheels: shown with modCarPanel, only while
  // the car on show is owned (nothing is sold for a car the player cannot drive).
  std::vector<engine::Ref<engine::GameObject>> ownedCarControls;
  engine::Ref<ui::Text> bestScoreOneWay, bestScoreTwoWay, bestScoreTimeLeft, bestScoreBomb;
  engine::Ref<ui::Text> msgPopUpText;
  engine::Ref<ui::Button> yesButton, noButton, backPopup;

  // Store pages, from the settings "moreGamesPlayStoreUrl", "moreGamesAppStoreUrl", "playStoreUrl"
  // and "appStoreUrl" when the handler is created.
  std::string moreGamesPlayStoreURL, moreGamesAppStoreURL, playStoreURL, appStoreURL;

  engine::Ref<media::AudioSource> mainMenuSoundtrack;
  // The handlers last bound to the pop-up's buttons by code; each at most one binding of HidePopUp.
  ui::UnityAction popUpYesDelegate, popUpNoDelegate, popUpBackDelegate;

  // --- Lifecycle ------------------------------------------------------------------------------
  void Awake() override;      // roster
  void OnEnable() override;   // coins: subscribes to the int-change notification while enabled
  void Start() override;      // coins: first-frame refresh of the pack panel and balance labels
  void Update() override;     // navigation: the loading bar

  // --- Roster ---------------------------------------------------------------------------------
  void SpawnCar();
  void PositiveCarIndex();
  void NegativeCarIndex();
  // Writes carIndex to "SelectedPlayerCarIndex" when the car on show is owned; an unowned car on
  // show leaves the stored choice as it was, so a race never starts in a car not bought.
  void SelectCar();
  void BuyCar();
  // Whether the garage copy at carIndex is owned ("<car>Owned" reads 1); false when there is none.
  bool ShownCarOwned() const;

  // --- Navigation -----------------------------------------------------------------------------
  // Switches to activeMenu after kMenuSwitchDelaySeconds (and one frame more when it was shown);
  // the shop only after a successful reachability check.
  void EnableMenu(engine::GameObject* activeMenu);
  // Switches at once, or hides activeMenu when it is already shown.
  void EnableMenuWithoutDelay(engine::GameObject* activeMenu);
  void ShowPopUp(const std::string& msg);
  void ShowNoInternetPopUp();
  void ShowPopUpOnly(const std::string& msg);
  void HidePopUp();
  // Yes runs confirmUpgradeAction, then closes; no closes.
  void ShowModUpgradePopup(const ui::UnityAction& confirmUpgradeAction, const std::string& msg);
  void SelectScene(int levelIndex);
  void SelectMode(int _modeIndex);
  void BestScores();
  void RateUs();
  void MoreGames();
  void HelpUs();
  void QuitGame();

  // --- Coin panel -----------------------------------------------------------------------------
  void BuyCoinPack1();
  void BuyCoinPack2();
  void BuyCoinPack3();
  void BuyCurrency(int amount);

  // --- racing::GarageView ---------------------------------------------------------------------
  int GarageCarIndex() const override { return carIndex; }
  const std::vector<engine::Ref<racing::VehicleController>>& GarageCarControllers() const override {
    return currentCarControllers;
  }
  const std::vector<engine::Ref<racing::ModApplier>>& GarageModAppliers() const override {
    return currentModAppliers;
  }

  void VisitRefs(engine::RefVisitor& v) override;

 private:

  // Roster.
  void setupInstance();
  void CreateCars();
  void StartSoundtrack();
  // "SelectedPlayerCarIndex", or 0 when it is outside the catalogue.
  int StoredSelection() const;
  // Leaving the garage on a car not owned puts the selected car back on show, so the home screen
  // shows the car a race would start in; the garage shows the car it was left on when it opens again
  // (say after buying coins for it).
  void ShowSelectionUnlessShownCarOwned();
  void ShowCarTheGarageWasLeftOn();
  int garageReturnIndex_ = -1;  // -1: none

  // Navigation.
  engine::Routine EnableMenuDelayed(engine::Ref<engine::GameObject> activeMenu);
  void SwitchMenu(engine::GameObject* activeMenu);
  void OnShopConnection(bool connected);

  // Coins.
  void UpdateStorePackState();
  void OnPrefsSetInt(const std::string& key, int val);
  void ShowBalance();
};
