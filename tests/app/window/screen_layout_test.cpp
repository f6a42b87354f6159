// Every screen of the game, as the window lays it out on a portrait phone (540x960 and 1080x1920,
// development and release builds): the splash and its update pop-up, every menu panel, the menu's
// pop-ups and the race in each mode, paused and over. A screen fails on two visible buttons that
// overlap, a text wider (or taller) than its box at its font size, a label over a button or another
// label, and anything off screen (screen_audit.h).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "content/default_settings.h"
#include "content/scenes.h"
#include "menu/main_menu_handler.h"
#include "menu/ui_window_fade_handler.h"
#include "platform/racing/race_handler.h"
#include "platform/store/prefs.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/widgets.h"
#include "screen_audit.h"

namespace {

struct Shape {
  int width, height;
  bool development;
};

std::string Name(const Shape& s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height) + (s.development ? " development" : " release");
}

class ScreenLayout : public ::testing::TestWithParam<Shape> {
 protected:
  // A game on the data directory dir; remoteConfig replaces the shipped remote configuration.
  struct Game {
    Game(const Shape& shape, const std::filesystem::path& dir, const std::string& remoteConfig = "") {
      engine::Settings s = content::DefaultSettings();
      s.Set("dataDir", dir.string());
      s.Set("developmentBuild", shape.development);
      s.Set("screenWidth", shape.width);
      s.Set("screenHeight", shape.height);
      if (!remoteConfig.empty()) {
        std::ofstream(dir / "remote.json") << remoteConfig;
        s.Set("remoteConfigUrl", "file://" + (dir / "remote.json").string());
      }
      session.emplace(std::move(s));
      session->Boot();
      host.emplace(*session, /*realtime=*/false);
    }
    ~Game() {
      host.reset();
      if (session) session->Shutdown();
    }
    engine::Engine& e() { return session->engine(); }
    void Advance(double seconds) { host->Advance(seconds); }

    std::optional<app::GameSession> session;
    std::optional<app::HeadlessHost> host;
  };

  void Look(Game& game, const std::string& screen) {
    const Shape shape = GetParam();
    for (const std::string& fault : screen_audit::Audit(game.e(), shape.width, shape.height, metrics))
      ADD_FAILURE() << Name(shape) << ", " << screen << ": " << fault;
  }

  store_test::TempDir dir;
  screen_audit::TextMetrics metrics{content::DefaultSettings().GetString("fontDir")};
};

// Shows one panel of the menu canvas alone, faded all the way in when it fades.
void ShowAlone(engine::GameObject& canvas, engine::GameObject& panel) {
  for (engine::Transform* child : canvas.transform().children()) child->gameObject().SetActive(&child->gameObject() == &panel);
  if (auto* group = panel.GetComponent<ui::CanvasGroup>(); group && panel.GetComponent<UIWindowFadeHandler>())
    group->alpha = 1;
}

TEST_P(ScreenLayout, TheSplashShowsItsTitleAndProgressThenTheLoader) {
  Game game(GetParam(), dir.Path());
  game.Advance(0.2);
  Look(game, "splash");
  game.Advance(3.5);
  ASSERT_EQ(game.e().scenes().activeSceneIndex(), 0);
  Look(game, "splash loader");
}

TEST_P(ScreenLayout, TheSplashUpdatePopUpsFitTheirMessage) {
  // The first run stores the marker, so the second finds it unchanged and may be skipped.
  for (const char* popup : {"mandatory update pop-up", "optional update pop-up"}) {
    Game game(GetParam(), dir.Path(), R"({"game_version": "9.9.9", "force_update": "7"})");
    game.Advance(4.5);
    Look(game, popup);
  }
}

TEST_P(ScreenLayout, EveryMenuPanelAndPopUp) {
  Game game(GetParam(), dir.Path());
  game.Advance(5);
  ASSERT_EQ(game.e().scenes().activeSceneIndex(), content::kMainMenuScene);
  MainMenuHandler& menu = *MainMenuHandler::Instance();
  engine::GameObject& canvas = *game.e().Find("MenuCanvas");
  std::vector<engine::GameObject*> panels;
  for (engine::Transform* child : canvas.transform().children()) panels.push_back(&child->gameObject());
  for (engine::GameObject* panel : panels) {
    ShowAlone(canvas, *panel);
    game.Advance(0.1);
    Look(game, panel->name());
  }
  // A car for sale (the garage's buy button, no upgrades) and one owned with its upgrades.
  for (int page = 0; page < 2; ++page) {
    ShowAlone(canvas, *menu.carSelectionMenu);
    game.Advance(0.1);
    Look(game, "garage, car " + std::to_string(menu.carIndex));
    ShowAlone(canvas, *menu.modsSelectionMenu);
    game.Advance(0.1);
    Look(game, "upgrades, car " + std::to_string(menu.carIndex));
    menu.PositiveCarIndex();
  }

  ShowAlone(canvas, *menu.homeMenu);
  const struct {
    const char* name;
    std::function<void()> show;
  } popups[] = {
      {"message pop-up", [&] { menu.ShowPopUp("No internet connection"); }},
      {"pop-up without buttons", [&] { menu.ShowPopUpOnly("Connecting to store..."); }},
      {"yes/no pop-up", [&] {
         menu.ShowModUpgradePopup(ui::UnityAction::From([] {}), "Do you want to upgrade this mod for 2147483647 coins?");
       }},
  };
  for (const auto& popup : popups) {
    popup.show();
    game.Advance(0.1);
    Look(game, popup.name);
    menu.HidePopUp();
  }
}

TEST_P(ScreenLayout, TheRaceInEveryModeRunningPausedAndOver) {
  Game game(GetParam(), dir.Path());
  game.Advance(5);
  for (int mode = 0; mode < 4; ++mode) {
    const std::string name = "mode " + std::to_string(mode);
    store::Prefs::SetInt("SelectedModeIndex", mode);
    game.e().scenes().LoadScene(content::kFirstHighwayScene);
    game.Advance(8);  // the intro and the HUD's fold-in
    auto* race = game.e().FindObjectOfType<racing::RaceHandler>();
    ASSERT_NE(race, nullptr);
    ASSERT_EQ(race->state(), racing::RaceHandler::State::Racing) << name;
    ui::SendPointerDown(*game.e().Find("GAS"));
    game.Advance(2);
    Look(game, name + " racing");
    if (mode == 2) {  // past the first checkpoint, while its bonus shows
      for (int i = 0; i < 60 * 60 && race->Distance() < race->rules.checkpointEveryMetres + 20; ++i) game.Advance(1 / 60.0);
      Look(game, name + " after a checkpoint");
    }
    if (mode == 3) {  // below the bomb's speed: its warning and countdown
      ui::SendPointerUp(*game.e().Find("GAS"));
      ui::SendPointerDown(*game.e().Find("BRAKE"));
      for (int i = 0; i < 10 * 60 && race->SpeedKmh() >= race->rules.bombMinimumSpeedKmh; ++i) game.Advance(1 / 60.0);
      game.Advance(0.5);
      Look(game, name + " below the bomb's speed");
      ui::SendPointerUp(*game.e().Find("BRAKE"));
      ui::SendPointerDown(*game.e().Find("GAS"));
    }
    if (race->nearMissText) {
      race->nearMissText->gameObject().SetActive(true);
      race->nearMissText->text = "NEAR MISS +100";
      Look(game, name + " near miss");
    }
    race->PauseGame();
    game.Advance(0.1);
    Look(game, name + " paused");
    race->ResumeGame();
    race->Crash();
    game.Advance(4);
    ASSERT_EQ(race->state(), racing::RaceHandler::State::GameOver) << name;
    Look(game, name + " game over");
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenLayout,
                         ::testing::Values(Shape{540, 960, true}, Shape{540, 960, false}, Shape{1080, 1920, true},
                                           Shape{1080, 1920, false}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                  (info.param.development ? "_development" : "_release");
                         });

}  // namespace
