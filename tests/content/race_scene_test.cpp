// A race on the highway as the build makes it: the crash's slowed time against the orbit camera,
// a restart that keeps the mode and the car, a run that repeats itself for a fixed seed, and what
// a run leaves in the store (coins, played count, best) however it ends.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "content/default_settings.h"
#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/racing/race_handler.h"
#include "platform/racing/race_rules.h"
#include "platform/racing/traffic_spawner.h"
#include "platform/session/local_session.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/widgets.h"

namespace {

using racing::RaceHandler;
using State = RaceHandler::State;
using store::Prefs;
constexpr float kFrame = 1 / 60.f;

engine::Settings With(const std::string& placement, int seed) {
  engine::Settings s = content::DefaultSettings();
  s.Set("trafficPlacement", placement);
  s.Set("trafficSeed", seed);
  return s;
}

struct RaceScene {
  RaceScene(int mode, int car, const std::string& placement, int seed = 5)
      : session(With(placement, seed), {.dataDir = dir.Path()}), e(*session.engine) {
    Prefs::SetInt("SelectedModeIndex", mode);
    Prefs::SetInt("SelectedPlayerCarIndex", car);
    content::RegisterBuild(e);
    e.scenes().LoadSceneImmediate(content::kFirstHighwayScene);
    e.Tick(kFrame);
  }
  RaceHandler& Race() { return *e.FindObjectOfType<RaceHandler>(); }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) e.Tick(kFrame);
  }
  // Runs until the race leaves `state` (at most `seconds`).
  void RunWhile(State state, float seconds) {
    for (int i = 0; Race().state() == state && i < static_cast<int>(seconds / kFrame); ++i) e.Tick(kFrame);
  }

  store_test::TempDir dir;
  engine::LogCapture log;
  session::LocalSession session;  // the store, attached to Prefs, and the engine
  engine::Engine& e;
};

// Waits for the race to start, then holds GAS until the run ends (at most 30 s).
void HoldGasUntilTheRunEnds(RaceScene& s) {
  s.RunWhile(State::Waiting, 10);
  ui::SendPointerDown(*s.e.Find("GAS"));
  s.RunWhile(State::Racing, 30);
}

TEST(RaceScene, ACrashSlowsTimeForOneFrameUntilTheOrbitCameraPutsItBackTo1) {
  RaceScene s(0, 0, "3.4:600");
  HoldGasUntilTheRunEnds(s);
  ASSERT_EQ(s.Race().state(), State::Crashed);
  EXPECT_EQ(s.e.time().timeScale, 0.25f) << "the crash frame ends slowed";
  s.e.Tick(kFrame);
  EXPECT_FLOAT_EQ(s.e.time().deltaTime, kFrame * 0.25f) << "the next frame runs slowed";
  EXPECT_EQ(s.e.time().timeScale, 1) << "and its orbit step puts 1 back";
  for (int i = 0; i < 120; ++i) {
    s.e.Tick(kFrame);
    ASSERT_EQ(s.e.time().timeScale, 1);
  }
  EXPECT_EQ(s.Race().state(), State::GameOver);
}

TEST(RaceScene, RestartReloadsTheSameHighwayWithTheSameModeAndCar) {
  RaceScene s(2, 1, "3.4:600");
  s.RunWhile(State::Waiting, 10);
  EXPECT_EQ(s.e.FindObjectOfType<racing::PlayerVehicleHandler>()->gameObject().name(), "MetroCoupe (Clone)");
  s.Race().Crash();
  s.Run(2);
  ASSERT_EQ(s.Race().state(), State::GameOver);
  s.Race().RestartGame();
  s.Run(0.1f);
  EXPECT_EQ(s.e.scenes().activeSceneIndex(), content::kFirstHighwayScene);
  EXPECT_EQ(s.Race().state(), State::Waiting);
  EXPECT_EQ(s.Race().mode(), racing::RaceMode::TimeAttack);
  EXPECT_EQ(s.Race().TimeLeft(), 60);
  EXPECT_EQ(s.e.FindObjectOfType<racing::PlayerVehicleHandler>()->gameObject().name(), "MetroCoupe (Clone)");
  EXPECT_EQ(s.e.time().timeScale, 1);
  EXPECT_EQ(s.e.FindObjectOfType<racing::TrafficSpawner>()->transform().childCount(), 30);
}

TEST(RaceScene, AFixedSeedPlaysTheSameRunTwice) {
  auto play = [](int seed) {
    RaceScene s(1, 0, "", seed);
    s.RunWhile(State::Waiting, 10);
    ui::SendPointerDown(*s.e.Find("GAS"));
    for (int i = 0; i < 40 && s.Race().state() == State::Racing; ++i) {
      engine::GameObject& steer = *s.e.Find(i % 3 == 0 ? "HANDLING_LEFT" : "HANDLING_RIGHT");
      ui::SendPointerDown(steer);
      s.Run(0.3f);
      ui::SendPointerUp(steer);
      s.Run(0.7f);
    }
    return std::to_string(s.Race().Score()) + " " + RaceHandler::StateName(s.Race().state()) + " " +
           std::to_string(s.Race().NearMisses());
  };
  const std::string first = play(11);
  EXPECT_EQ(play(11), first);
  EXPECT_NE(first.find("crashed"), std::string::npos) << first << ": the random traffic was meant to end the run";
}

// What a run leaves in the store, read back from the file: the race saves at once.
struct Stored {
  int currency, played, best;
  bool operator==(const Stored&) const = default;
};
Stored OnDisk(const store_test::TempDir& dir) {
  store::PrefsStore reread(dir.Path(), {}, store::EngineStore::Access::ReadOnly);
  store::EncryptedStore& values = reread.Encrypted();
  return {values.GetInt("Currency"), values.GetInt("TotalPlayedCount"), values.GetInt("bestScoreOneWay")};
}

TEST(RaceResult, ACrashPaysItsEarningsOnceCountsTheRunAndSavesAtOnce) {
  RaceScene s(0, 0, "3.4:600");
  Prefs::SetInt("Currency", 1000);
  HoldGasUntilTheRunEnds(s);
  ASSERT_EQ(s.Race().state(), State::Crashed);
  const int earnings = s.Race().Earnings();
  EXPECT_EQ(earnings, racing::RunEarnings(racing::DefaultRaceRules().earnings, racing::RaceMode::OneWay,
                                          s.Race().Distance(), s.Race().NearMisses()));
  EXPECT_GT(earnings, 40) << "about 470 m at 100 coins a kilometre";
  EXPECT_EQ(Prefs::GetInt("Currency"), 1000 + earnings) << "paid the moment the run ends";
  s.Run(3);
  ASSERT_EQ(s.Race().state(), State::GameOver);
  EXPECT_EQ(s.e.Find("gameOverEarningsText")->GetComponent<ui::Text>()->text, "+" + std::to_string(earnings) + " COINS");
  const Stored expected{1000 + earnings, 1, s.Race().Score()};
  s.Race().GoToMenu();  // the run is over: leaving pays nothing more
  s.Run(0.5f);
  s.session.Shutdown();  // saved and closed: the file holds what the run left
  EXPECT_EQ(OnDisk(s.dir), expected);
}

// Quitting the game mid-run (quit, Ctrl-D, a signal, closing the window: each ends the session)
// leaves the run as MENU does: it counted as played, and what it earned is the player's.
TEST(RaceResult, ARunLeftMidWayThroughMenuPauseOrQuittingTheGameStillPaysAndRecordsItsBest) {
  for (const std::string way : {"BackToMenu", "pause, then MENU", "quit"}) {
    SCOPED_TRACE(way);
    RaceScene s(0, 0, "");
    Prefs::SetInt("Currency", 1000);
    s.RunWhile(State::Waiting, 10);
    ui::SendPointerDown(*s.e.Find("GAS"));
    s.Run(4);
    ASSERT_EQ(s.Race().state(), State::Racing);
    const int score = s.Race().Score();
    const int earnings = racing::RunEarnings(racing::DefaultRaceRules().earnings, racing::RaceMode::OneWay,
                                             s.Race().Distance(), s.Race().NearMisses());
    EXPECT_GT(earnings, 0);
    if (way == "BackToMenu") {
      s.e.Find("BackToMenu")->GetComponent<ui::Button>()->onClick.Invoke();
    } else if (way == "pause, then MENU") {
      s.Race().PauseGame();
      s.Race().GoToMenu();
    }
    if (way != "quit") {
      EXPECT_EQ(s.Race().Earnings(), earnings);
      s.Run(0.5f);
      EXPECT_EQ(s.e.scenes().activeSceneIndex(), content::kMainMenuScene);
    }
    s.session.Shutdown();  // saved and closed: the file holds what the run left
    const Stored stored = OnDisk(s.dir);
    EXPECT_EQ(stored.played, 1);
    EXPECT_EQ(stored.best, score);
    EXPECT_EQ(stored.currency, 1000 + earnings);
  }
}

// Between the crash and the game-over panel the HUD's MENU still works (Esc in the window): the
// run's result is the crash's, recorded the moment it happened, whatever the player does next.
TEST(RaceResult, MenuPressedBetweenTheCrashAndTheGameOverPanelKeepsTheRunsBest) {
  RaceScene s(0, 0, "3.4:600");
  Prefs::SetInt("Currency", 1000);
  HoldGasUntilTheRunEnds(s);
  ASSERT_EQ(s.Race().state(), State::Crashed);
  const int score = s.Race().Score();
  const int earnings = s.Race().Earnings();
  s.e.Find("BackToMenu")->GetComponent<ui::Button>()->onClick.Invoke();
  s.Run(0.5f);
  ASSERT_EQ(s.e.scenes().activeSceneIndex(), content::kMainMenuScene);
  s.session.Shutdown();
  EXPECT_EQ(OnDisk(s.dir), (Stored{1000 + earnings, 1, score}));
}

// The database turns unusable under the game (another connection renames its table, so every
// commit fails, as on a full disk) just before the crash, and usable again a little later.
TEST(RaceResult, AResultThatCouldNotBeSavedStaysPendingAndIsSavedOnceByARetry) {
  RaceScene s(0, 0, "3.4:600");
  Prefs::SetInt("Currency", 1000);
  ASSERT_TRUE(Prefs::Save());
  s.RunWhile(State::Waiting, 10);
  ui::SendPointerDown(*s.e.Find("GAS"));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store::PrefsStore::DatabaseFile(s.dir.Path()).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE prefs RENAME TO kept", nullptr, nullptr, nullptr), SQLITE_OK);
  s.RunWhile(State::Racing, 30);
  ASSERT_EQ(s.Race().state(), State::Crashed);
  const int earnings = s.Race().Earnings();
  EXPECT_TRUE(s.Race().SavePending());
  EXPECT_TRUE(s.log.Contains("The run's result (score " + std::to_string(s.Race().Score()) + ", " +
                             std::to_string(earnings) + " coins) is not saved yet: it stays pending and the save is retried"));
  EXPECT_EQ(Prefs::GetInt("Currency"), 1000 + earnings) << "credited in memory";
  s.Run(2.5f);
  EXPECT_TRUE(s.Race().SavePending()) << "still unusable: the retries fail";
  ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE kept RENAME TO prefs", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  s.Run(1.2f);
  EXPECT_FALSE(s.Race().SavePending()) << "a retry went through";
  EXPECT_TRUE(s.log.Contains("The run's result is saved"));
  const Stored expected{1000 + earnings, 1, s.Race().Score()};
  s.session.Shutdown();  // saved and closed: the file holds what the run left
  EXPECT_EQ(OnDisk(s.dir), expected) << "credited and counted once";
}

}  // namespace
