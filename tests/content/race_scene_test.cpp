// A race on the highway as the build makes it: the crash's slowed time against the orbit camera,
// a restart that keeps the mode and the car, and a run that repeats itself for a fixed seed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/default_settings.h"
#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/racing/race_handler.h"
#include "platform/racing/traffic_spawner.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/pointer_events.h"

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
      : prefs(std::make_unique<store::PrefsStore>(dir.Path())), e(With(placement, seed)) {
    Prefs::Attach(prefs.get());
    Prefs::SetInt("SelectedModeIndex", mode);
    Prefs::SetInt("SelectedPlayerCarIndex", car);
    content::RegisterBuild(e);
    e.scenes().LoadSceneImmediate(content::kFirstHighwayScene);
    e.Tick(kFrame);
  }
  ~RaceScene() { Prefs::Detach(); }
  RaceHandler& Race() { return *e.FindObjectOfType<RaceHandler>(); }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) e.Tick(kFrame);
  }
  // Runs until the race leaves `state` (at most `seconds`).
  void RunWhile(State state, float seconds) {
    for (int i = 0; Race().state() == state && i < static_cast<int>(seconds / kFrame); ++i) e.Tick(kFrame);
  }

  store_test::TempDir dir;
  std::unique_ptr<store::PrefsStore> prefs;
  engine::LogCapture log;
  engine::Engine e;
};

TEST(RaceScene, ACrashSlowsTimeForOneFrameUntilTheOrbitCameraPutsItBackTo1) {
  RaceScene s(0, 0, "3.4:600");
  s.RunWhile(State::Waiting, 10);
  ui::SendPointerDown(*s.e.Find("GAS"));
  s.RunWhile(State::Racing, 30);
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

}  // namespace
