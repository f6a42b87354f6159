// MainMenuHandler: panels, pop-ups, best scores, game mode, scene loading and outside pages.
//
// Panel switch: hide the ten panels, show the chosen one; the pop-up is left alone. The handler
// keeps no current-panel state: the scene's active flags are the state. Showing home on a car not
// owned puts the selected car back on show, and the garage shows that car again when it reopens.
//
//   operation                 chosen panel shown        chosen panel hidden
//   EnableMenuWithoutDelay    hide it, show nothing     switch at once
//   EnableMenu (not shop)     hide it, wait a frame,    wait 0.3 s, switch
//                             wait 0.3 s, switch
//   EnableMenu (shop)         "Connecting to store..." until the reachability answer; then
//                             switch at once, or "No internet connection"
//
// Started switches and checks are never cancelled by later ones: two quick presses run two.
#include <string>

#include "menu/main_menu_handler.h"
#include "net/utils_helper.h"
#include "platform/engine/engine.h"
#include "platform/racing/best_score.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "settings/prefs_encrypted_keys.h"

using K = PrefsEncryptedKeys;

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetShown(const engine::Ref<ui::Button>& button, bool shown) {
  if (button) button->gameObject().SetActive(shown);
}

// The message pop-up showing msg, without the yes/no choice; its back button shown or hidden.
void ShowMessage(MainMenuHandler& menu, const std::string& msg, bool back) {
  SetShown(menu.popupMessage, true);
  ui::SetText(menu.msgPopUpText, msg);
  SetShown(menu.yesButton, false);
  SetShown(menu.noButton, false);
  SetShown(menu.backPopup, back);
}

}  // namespace

void MainMenuHandler::SwitchMenu(engine::GameObject* activeMenu) {
  for (const auto* panel : {&optionsMenu, &carSelectionMenu, &modsSelectionMenu, &highScoreMenu,
                            &sceneSelectionMenu, &homeMenu, &shopMenu, &colorShopMenu, &wheelShopMenu,
                            &loadingScreen})
    SetShown(*panel, false);
  if (activeMenu == nullptr) return;
  activeMenu->SetActive(true);
  if (activeMenu == homeMenu.Get()) ShowSelectionUnlessShownCarOwned();
  if (activeMenu == carSelectionMenu.Get()) ShowCarTheGarageWasLeftOn();
  if (activeMenu == highScoreMenu.Get()) BestScores();
}

void MainMenuHandler::EnableMenuWithoutDelay(engine::GameObject* activeMenu) {
  if (activeMenu != nullptr && activeMenu->activeSelf()) {
    activeMenu->SetActive(false);
    return;
  }
  SwitchMenu(activeMenu);
}

void MainMenuHandler::EnableMenu(engine::GameObject* activeMenu) {
  if (activeMenu == nullptr || activeMenu != shopMenu.Get()) {
    StartRoutine(EnableMenuDelayed(activeMenu));
    return;
  }
  ShowPopUpOnly("Connecting to store...");
  // The routine runs on this handler and stops with it, so the callback never outlives it.
  StartRoutine(UtilsHelper::CheckInternetConnection([this](bool connected) { OnShopConnection(connected); }));
}

void MainMenuHandler::OnShopConnection(bool connected) {
  if (!connected) {
    ShowNoInternetPopUp();
    return;
  }
  HidePopUp();
  UpdateStorePackState();
  EnableMenuWithoutDelay(shopMenu.Get());
}

engine::Routine MainMenuHandler::EnableMenuDelayed(engine::Ref<engine::GameObject> activeMenu) {
  if (activeMenu && activeMenu->activeSelf()) {
    activeMenu->SetActive(false);
    co_await engine::NextFrame{};
  }
  co_await engine::WaitSeconds{kMenuSwitchDelaySeconds};
  SwitchMenu(activeMenu.Get());
}

void MainMenuHandler::ShowPopUp(const std::string& msg) {
  ShowMessage(*this, msg, true);
  if (!backPopup) return;
  if (popUpBackDelegate) backPopup->onClick.RemoveListener(popUpBackDelegate);
  popUpBackDelegate = ui::UnityAction::Bind<&MainMenuHandler::HidePopUp>(this);
  backPopup->onClick.AddListener(popUpBackDelegate);
}

void MainMenuHandler::ShowNoInternetPopUp() { ShowPopUp("No internet connection"); }

void MainMenuHandler::ShowPopUpOnly(const std::string& msg) { ShowMessage(*this, msg, false); }

void MainMenuHandler::HidePopUp() { SetShown(popupMessage, false); }

void MainMenuHandler::ShowModUpgradePopup(const ui::UnityAction& confirmUpgradeAction, const std::string& msg) {
  SetShown(popupMessage, true);
  ui::SetText(msgPopUpText, msg);
  SetShown(yesButton, true);
  SetShown(noButton, true);
  SetShown(backPopup, false);
  if (yesButton) yesButton->onClick.RemoveAllListeners();
  if (noButton) noButton->onClick.RemoveAllListeners();
  popUpNoDelegate = ui::UnityAction::Bind<&MainMenuHandler::HidePopUp>(this);
  popUpYesDelegate = ui::UnityAction::Bind<&MainMenuHandler::HidePopUp>(this);
  if (noButton) noButton->onClick.AddListener(popUpNoDelegate);
  if (yesButton) {
    yesButton->onClick.AddListener(confirmUpgradeAction);
    yesButton->onClick.AddListener(popUpYesDelegate);
  }
}

void MainMenuHandler::Update() {
  if (async && !async->isDone() && loadingBar) loadingBar->SetValue(async->progress());
}

void MainMenuHandler::SelectScene(int levelIndex) {
  SelectCar();
  // Without loading backgrounds the screen keeps the sprite it has.
  if (!loadingBackgroundImages.empty() && loadingScreenBackgroundImage) {
    const int pick = engine().random().Range(0, static_cast<int>(loadingBackgroundImages.size()));
    loadingScreenBackgroundImage->sprite = loadingBackgroundImages[static_cast<std::size_t>(pick)];
  }
  EnableMenuWithoutDelay(loadingScreen.Get());
  async = engine().scenes().LoadSceneAsync(levelIndex);
}

void MainMenuHandler::SelectMode(int _modeIndex) {
  store::Prefs::SetInt(K::_SELECTED_MODE_INDEX, _modeIndex);
  EnableMenu(sceneSelectionMenu.Get());
}

void MainMenuHandler::BestScores() {
  // The keys the race records under (best_score.h).
  const auto best = [](racing::RaceMode mode) { return std::to_string(store::Prefs::GetInt(racing::BestScoreKey(mode), 0)); };
  ui::SetText(bestScoreOneWay, best(racing::RaceMode::OneWay));
  ui::SetText(bestScoreTwoWay, best(racing::RaceMode::TwoWay));
  ui::SetText(bestScoreTimeLeft, "BEST SCORE\n" + best(racing::RaceMode::TimeAttack));
  ui::SetText(bestScoreBomb, "BEST SCORE\n" + best(racing::RaceMode::Bomb));
}

void MainMenuHandler::RateUs() { engine().app().OpenURL(playStoreURL); }

void MainMenuHandler::MoreGames() { engine().app().OpenURL(moreGamesPlayStoreURL); }

void MainMenuHandler::HelpUs() { engine().app().OpenURL(engine().settings().GetString("supportUrl")); }

void MainMenuHandler::QuitGame() { engine().app().Quit(); }
