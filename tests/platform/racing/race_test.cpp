// The racing template's race: where cars meet, each mode's end rule, the crash and near misses,
// the HUD texts, pause, the best score, and the traffic pool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/renderer.h"
#include "platform/racing/best_score.h"
#include "platform/racing/gameplay_handler.h"
#include "platform/racing/player_vehicle_handler.h"
#include "platform/racing/race_geometry.h"
#include "platform/racing/race_handler.h"
#include "platform/racing/race_sounds.h"
#include "platform/media/audio_source.h"
#include "platform/racing/traffic_spawner.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/engine_store.h"
#include "platform/session/local_session.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/widgets.h"

namespace {

using racing::Footprint;
using racing::RaceHandler;
using racing::RaceMode;
using racing::RaceRules;
using store::Prefs;
using State = RaceHandler::State;
// One fixed step for every tick, which makes times convert to whole frames and lets a seeded run
// repeat exactly.
constexpr float kFrame = 1 / 60.f;

// ---- geometry ------------------------------------------------------------------------------------

TEST(RaceGeometry, CarsMeetWhenTheirFootprintsOverlapAndNearMissesNeedAirBetweenTheSides) {
  // A footprint is centre x, centre z, half width and half length. Two cars therefore touch at
  // 0.95 + 1 = 1.95 m between centres sideways and at 2.3 + 2.2 = 4.5 m lengthwise.
  const Footprint player{0, 100, 0.95f, 2.3f};
  struct Case {
    const char* what;
    Footprint car;
    // Whether the car was ahead of the player at the previous check; a near miss is the change
    // from ahead to behind, so a car already behind does not count again.
    bool wasAhead;
    float speedKmh;
    bool meets, nearMiss;
  };
  // Touching counts as meeting, so 104.5 meets and 104.6 does not. The air between the sides is
  // the sideways distance less 1.95: 2.45 leaves 0.5, 3.15 leaves 1.2, which still counts at the
  // 1.2 limit, and 3.25 leaves 1.3, which does not.
  const Case cases[] = {
      {"same lane, level", {0, 100, 1, 2.2f}, true, 150, true, false},
      {"same lane, bumpers touching", {0, 104.5f, 1, 2.2f}, true, 150, true, false},
      {"same lane, just ahead", {0, 104.6f, 1, 2.2f}, true, 150, false, false},
      {"side by side, sides touching", {1.95f, 100, 1, 2.2f}, true, 150, true, false},
      {"passed with 0.5 m of air", {2.45f, 99, 1, 2.2f}, true, 150, false, true},
      {"passed with 1.2 m of air", {-3.15f, 99.9f, 1, 2.2f}, true, 150, false, true},
      {"passed with 1.3 m of air", {3.25f, 99, 1, 2.2f}, true, 150, false, false},
      {"still ahead", {2.45f, 101, 1, 2.2f}, true, 150, false, false},
      {"was behind already", {2.45f, 99, 1, 2.2f}, false, 150, false, false},
      {"passed too slowly", {2.45f, 99, 1, 2.2f}, true, 59, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(racing::Overlaps(player, c.car), c.meets);
    EXPECT_EQ(racing::IsNearMiss(player, c.car, c.wasAhead, 1.2f, c.speedKmh, 60), c.nearMiss);
  }
}

// ---- a race world ----------------------------------------------------------------------------------

RaceRules TestRules() {
  // Small round figures, so that each rule comes into play within a few seconds and the expected
  // times can be worked out by hand.
  RaceRules r;
  r.timeAttackStartSeconds = 3;
  r.checkpointEveryMetres = 100;
  r.checkpointBonusSeconds = 1;
  r.bombMinimumSpeedKmh = 50;
  r.bombGraceSeconds = 1;
  r.oncomingLanePointsPerSecond = 10;
  r.nearMissGapMetres = 1.2f;
  r.nearMissMinimumSpeedKmh = 60;
  r.nearMissPoints = 100;
  r.nearMissMessageSeconds = 0.5f;
  r.crashTimeScale = 0.25f;
  r.gameOverDelaySeconds = 1;
  return r;
}

// A placement is a comma-separated list of x:z spots, so "1.5:30,-3:80.5" stands one car at x 1.5,
// z 30 and another at x -3, z 80.5. Both settings are declared before the engine is built from
// them.
engine::Settings TrafficSettings(const std::string& placement, int seed) {
  engine::Settings s;
  s.Declare("trafficSeed", seed);
  s.Declare("trafficPlacement", placement);
  return s;
}

// A race handler with traffic, a HUD and a player car standing at z = 0, the race started; the car
// is created last, as the spawner's copy is, so it moves after the race's checks.
struct RaceWorld {
  explicit RaceWorld(int modeIndex, const std::string& placement = "", int seed = 1, RaceRules rules = TestRules(),
                     int pool = 8)
      : session(TrafficSettings(placement, seed), {.dataDir = dir.Path()}), e(*session.engine) {
    // Stored before the race handler exists, so the choice is there whenever the handler reads it.
    // The session must already be open, because Prefs writes to its store.
    Prefs::SetInt("SelectedModeIndex", modeIndex);
    engine::GameObject& templ = e.CreateObject("TrafficCar");
    templ.AddComponent<engine::Renderer>();
    // Inactive because it is only the pattern for the pool; the cars on the road are the spawner's
    // own children.
    templ.SetActive(false);
    engine::GameObject& trafficObject = e.CreateObject("Traffic");
    trafficObject.SetActive(false);  // the pool is built when it wakes, from its scene data
    traffic = &trafficObject.AddComponent<racing::TrafficSpawner>();
    traffic->trafficTemplates = {&templ};
    traffic->poolSize = pool;
    traffic->lanes = {-3.4f, 3.4f};
    trafficObject.SetActive(true);
    gameplay = &e.CreateObject("GameplayHandler").AddComponent<racing::GameplayHandler>();
    engine::GameObject& hud = e.CreateObject("HUD");
    // Makes a named child of the HUD, so that a test can look the text up by name as well as
    // through the race handler's pointer.
    auto text = [&](const char* name) { return &e.CreateObject(name, &hud.transform()).AddComponent<ui::Text>(); };
    auto& raceObject = e.CreateObject("RaceHandler");
    raceObject.SetActive(false);  // wakes once its scene data is set, as a built scene does
    race = &raceObject.AddComponent<RaceHandler>();
    race->rules = rules;
    race->gameplayHandler = gameplay;
    race->traffic = traffic;
    race->scoreText = text("scoreText");
    race->speedText = text("speedText");
    race->timeLeftText = text("timeLeftText");
    race->bombText = text("bombText");
    race->nearMissText = text("nearMissText");
    race->gameOverScoreText = text("gameOverScoreText");
    race->gameOverBestScoreText = text("gameOverBestScoreText");
    race->newBestText = text("newBestText");
    race->pauseButton = &e.CreateObject("PauseGame", &hud.transform());
    race->pausePanel = &e.CreateObject("pausePanel", &hud.transform());
    race->gameOverPanel = &e.CreateObject("gameOverPanel", &hud.transform());
    raceObject.SetActive(true);

    engine::GameObject& car = e.CreateObject("PlayerCar");
    // Centre, then half sizes: 0.95 m to each side and 2.3 m to the front and back, the same
    // player footprint as in the geometry test.
    car.AddComponent<engine::Renderer>().localBounds = {{0, 0.7f, 0}, {0.95f, 0.7f, 2.3f}};
    controller = &car.AddComponent<racing::VehicleController>();
    controller->maximumSpeed = 180;
    player = &car.AddComponent<racing::PlayerVehicleHandler>();
    player->vehicleController = controller;
    gameplay->player = player;
    // Comes last, once the player and the controller are linked; the race runs from here, so a
    // test can change speed, position or rules before the first frame.
    gameplay->StartRace();
  }

  // Ticks the nearest whole number of frames, so 0.9 s is 54; without the added half, a quotient
  // just under 54 would be cut to 53. The seconds are frame time: game time passes at this rate
  // only while timeScale is 1.
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) e.Tick(kFrame);
  }
  // Holds the car at a steady speed (km/h) with the engine's own drive.
  void Cruise(float kmh) {
    // The controller's speed is in metres per second and its maximum in km/h, so 108 becomes 30.
    // Setting the speed skips the acceleration, the maximum stops it rising, and the held throttle
    // stops the car slowing down.
    controller->maximumSpeed = kmh;
    controller->speed = kmh / 3.6f;
    controller->throttleInput = 1;
  }
  // Find returns null for a hidden object, so this works only for a text that is showing; a hidden
  // one is read through the race handler's pointer.
  const std::string& Text(const char* name) { return e.Find(name)->GetComponent<ui::Text>()->text; }

  // The order matters: the directory must exist before the session opens its store, and the log
  // capture must be listening before the engine starts. Destruction runs the other way, so the
  // session goes first.
  store_test::TempDir dir;
  engine::LogCapture log;
  session::LocalSession session;  // the store, attached to Prefs, and the engine
  engine::Engine& e;
  racing::TrafficSpawner* traffic = nullptr;
  racing::GameplayHandler* gameplay = nullptr;
  RaceHandler* race = nullptr;
  racing::VehicleController* controller = nullptr;
  racing::PlayerVehicleHandler* player = nullptr;
};

// ---- modes -----------------------------------------------------------------------------------------

TEST(RaceModes, TheStoredIndexPicksTheModeAndAnIndexOutOfRangePlaysOneWayLoggedOnce) {
  struct Case {
    int stored;
    RaceMode mode;
    bool logged;
  };
  // The valid range is 0 to 3, and 4 and -1 are the first values outside it on each side.
  for (Case c : {Case{0, RaceMode::OneWay, false}, Case{1, RaceMode::TwoWay, false}, Case{2, RaceMode::TimeAttack, false},
                 Case{3, RaceMode::Bomb, false}, Case{4, RaceMode::OneWay, true}, Case{-1, RaceMode::OneWay, true}}) {
    SCOPED_TRACE(c.stored);
    RaceWorld w(c.stored);
    w.Run(1);
    EXPECT_EQ(w.race->mode(), c.mode);
    const std::string line =
        "SelectedModeIndex " + std::to_string(c.stored) + " is not a game mode (0 to 3): playing one-way";
    // Sixty frames have run by now, so a count of one shows that the warning is not repeated every
    // frame.
    EXPECT_EQ(w.log.Count(line), c.logged ? 1u : 0u);
  }
}

TEST(RaceModes, OneWayRunsUntilACrashAndScoresTheMetresDriven) {
  RaceWorld w(0, "50:10");  // a parked car far off the road: no traffic in the way
  w.Cruise(108);            // 30 m/s
  w.Run(20);
  EXPECT_EQ(w.race->state(), State::Racing);
  EXPECT_NEAR(w.race->Distance(), 600, 1);
  // The score is the distance cut to whole metres, with no bonus added, since the parked car at x
  // 50 is too far away for a near miss.
  EXPECT_EQ(w.race->Score(), static_cast<int>(w.race->Distance()));
}

// Far down the road a float position rounds each frame's move (0.6 m becomes 0.5 m past 2^22 m,
// 1 m past 2^23 m and nothing past 2^24 m); the run's distance must not follow it.
TEST(RaceModes, ARunFarDownTheRoadScoresTheMetresDrivenAsOneNearTheStart) {
  // The run lasts 1200 frames and should measure 722 m. Distance taken from the rounded positions
  // would come to about 600 m at the second start, 1200 m at the third and 0 at the last.
  for (const float startZ : {0.0f, 4194304.0f, 8388608.0f, 16777216.0f}) {
    SCOPED_TRACE(startZ);
    RaceWorld w(0, "50:10");
    // Moves the car after the race has started; the jump itself must not count as metres driven.
    w.player->transform().SetPosition({0, 0, startZ});
    w.Cruise(130);  // 36.1 m/s, 0.60 m a frame
    w.Run(20);
    EXPECT_EQ(w.race->state(), State::Racing);
    EXPECT_NEAR(w.race->Distance(), 130 / 3.6 * 20, 1);
    EXPECT_EQ(w.race->Score(), static_cast<int>(w.race->Distance()));
  }
}

TEST(RaceModes, TimeAttackEndsWhenTheCountdownRunsOutAndCheckpointsBuyTime) {
  struct Case {
    const char* what;
    float kmh;
    float survives, endsBy;  // seconds
  };
  // 3 s, and 1 s more at every 100 m. Standing: 3 s. At 144 km/h (40 m/s) the checkpoint at 2.5 s
  // buys 1 s: 4 s. At 200 km/h (55.6 m/s) those at 1.8 s and 3.6 s buy 2 s: 5 s.
  for (Case c : {Case{"standing", 0, 2.9f, 3.1f}, Case{"144 km/h", 144, 3.9f, 4.1f}, Case{"200 km/h", 200, 4.9f, 5.1f}}) {
    SCOPED_TRACE(c.what);
    RaceWorld w(2, "50:10");
    if (c.kmh > 0) w.Cruise(c.kmh);
    // Stops 0.1 s before the expected end; the next run goes on to 0.1 s after it, so the end is
    // pinned between the two.
    w.Run(c.survives);
    EXPECT_EQ(w.race->state(), State::Racing);
    EXPECT_GT(w.race->TimeLeft(), 0);
    w.Run(c.endsBy - c.survives);
    EXPECT_EQ(w.race->state(), State::Crashed);
    // Exactly zero: the last frame may overshoot the deadline, but the clock does not go negative.
    EXPECT_EQ(w.race->TimeLeft(), 0);
    EXPECT_TRUE(w.player->isDead);
    EXPECT_NEAR(w.controller->speed, c.kmh / 3.6f, 0.5f) << "out of time, the car rolls on without its engine";
  }
}

TEST(RaceModes, BombExplodesOnlyWhenTheCarStaysSlowLongerThanTheGrace) {
  {
    RaceWorld w(3, "50:10");
    // Twice the one-second grace at a standstill, which would set off a bomb that was armed from
    // the start.
    w.Run(2);
    EXPECT_EQ(w.race->state(), State::Racing) << "standing from the start: the bomb is not armed yet";
    EXPECT_FALSE(w.race->BombArmed());
    w.Cruise(100);
    w.Run(0.1f);
    EXPECT_TRUE(w.race->BombArmed()) << "armed on first reaching the floor";
    EXPECT_TRUE(w.log.Contains("Bomb armed at 50 km/h"));
    w.controller->speed = 0;
    w.controller->throttleInput = 0;
    w.Run(0.9f);
    EXPECT_EQ(w.race->state(), State::Racing) << "slow, still within the grace";
    EXPECT_TRUE(w.log.Contains("Bomb warning: 0 km/h is below 50 km/h, 1.0 s to speed up"));
    w.Run(0.2f);
    EXPECT_EQ(w.race->state(), State::Crashed);
    // At 100 km/h the car covers 27.8 m/s * 0.1 s, a little under 2.8 m, before it is stopped; the
    // log gives whole metres, so 2.
    EXPECT_TRUE(w.log.Contains("bomb exploded at 2 m")) << "the narration names the bomb";
  }
  {
    RaceWorld w(3, "50:10");
    w.Cruise(100);
    w.Run(5);
    EXPECT_EQ(w.race->state(), State::Racing);
    w.controller->speed = 10 / 3.6f;  // slow for 0.5 s, then fast again: the clock starts over
    // The throttle is still held from Cruise, so the maximum must drop too, or the car would speed
    // up past the 50 km/h floor and end the slow spell early.
    w.controller->maximumSpeed = 10;
    w.Run(0.5f);
    w.Cruise(100);
    w.Run(0.5f);
    w.controller->speed = 0;
    w.controller->throttleInput = 0;
    // The slow spells now add up to 0.5 + 0.9 = 1.4 s, more than the grace of 1 s; surviving shows
    // that the fast half second cleared the first spell.
    w.Run(0.9f);
    EXPECT_EQ(w.race->state(), State::Racing);
    w.Run(0.2f);
    EXPECT_EQ(w.race->state(), State::Crashed);
  }
}

TEST(RaceModes, TwoWayScoresTimeInTheOncomingLanesWhoseTrafficDrivesTowardsThePlayer) {
  RaceWorld w(1);
  // 36 km/h is below the 60 km/h that a near miss needs, so any bonus in this test comes from the
  // oncoming lanes.
  w.Cruise(36);
  w.Run(2);
  EXPECT_EQ(w.race->Bonus(), 0) << "right of the middle";
  // Changes x alone and keeps z, so the car crosses into the oncoming side without adding a jump
  // along the road. One second there earns the 10 points per second of the test rules.
  w.player->transform().SetPosition({-3, 0, w.player->transform().position().z});
  const float before = w.race->Bonus();
  w.Run(1);
  EXPECT_NEAR(w.race->Bonus() - before, 10, 0.3f);
  for (const racing::TrafficCar& car : w.traffic->Cars()) {
    if (car.driving) {
      const float x = car.object->transform().position().x;
      // A negative speed drives towards the player, and it must go with the lanes left of the
      // middle and no others.
      EXPECT_EQ(car.speed < 0, x < 0) << "x " << x;
    }
  }
  // Without a driving car the loop above would check nothing and still pass.
  EXPECT_GT(w.traffic->DrivingCount(), 0);
}

// ---- crash, near misses, HUD, pause, game over -----------------------------------------------------

TEST(RaceCrash, MeetingACarKillsThePlayerSlowsTimeAndShowsGameOverAfterTheDelay) {
  RaceWorld w(0, "0:40");
  int died = 0;
  engine::Subscription link = racing::PlayerVehicleHandler::onPlayerDied.Connect(
      engine::Delegate<void(racing::PlayerVehicleHandler*)>::From([&](racing::PlayerVehicleHandler*) { ++died; }));
  w.Cruise(72);  // 20 m/s: the bumpers meet after 35.5 m
  int frames = 0;
  // The limit of 300 frames, 5 s, ends the loop if the cars never meet; the meeting is due after
  // 35.5 / 20 = 1.775 s, about 107 frames.
  while (w.race->state() != State::Crashed && frames < 300) {
    w.e.Tick(kFrame);
    ++frames;
  }
  ASSERT_EQ(w.race->state(), State::Crashed);
  EXPECT_NEAR(frames * kFrame, 35.5f / 20, 0.05f);
  EXPECT_EQ(died, 1);
  EXPECT_TRUE(w.player->isDead);
  EXPECT_FALSE(w.controller->canControl);
  EXPECT_FALSE(w.controller->engineRunning);
  EXPECT_EQ(w.controller->speed, 0) << "a collision stops the car";
  EXPECT_EQ(w.e.time().timeScale, 0.25f) << "nothing here puts it back: that is the orbit camera's step";
  EXPECT_FALSE(w.e.Find("PauseGame")) << "no pause once crashed";
  EXPECT_FALSE(w.e.Find("gameOverPanel"));
  // Back to normal speed, so the frames below are worth their full length in game time: 0.9 s
  // falls short of the 1 s game-over delay and 1.1 s passes it.
  w.e.time().timeScale = 1;
  w.Run(0.9f);
  EXPECT_EQ(w.race->state(), State::Crashed);
  w.Run(0.2f);
  EXPECT_EQ(w.race->state(), State::GameOver);
  EXPECT_NE(w.e.Find("gameOverPanel"), nullptr);
  // The store is new, so the first score is also the best one: both texts show the same number and
  // the new-best line appears.
  const int score = w.race->Score();
  EXPECT_EQ(w.Text("gameOverScoreText"), "SCORE\n" + std::to_string(score));
  EXPECT_EQ(w.Text("gameOverBestScoreText"), "BEST SCORE\n" + std::to_string(score));
  EXPECT_NE(w.e.Find("newBestText"), nullptr);
  EXPECT_EQ(died, 1);
}

TEST(RaceCrash, AKillFromElsewhereEndsTheRunTooAndACrashAfterItChangesNothing) {
  RaceWorld w(0);
  w.Run(0.5f);
  // No frame runs between the kill and the check, so the race must hear of the death inside the
  // call.
  w.player->Kill();
  EXPECT_EQ(w.race->state(), State::Crashed);
  EXPECT_EQ(w.e.time().timeScale, 1) << "only the race's own crash slows time";
  // The run is already over, so this must do nothing; a second crash would drop the time scale to
  // 0.25.
  w.race->Crash();
  EXPECT_EQ(w.e.time().timeScale, 1);
  w.Run(1.1f);
  EXPECT_EQ(w.race->state(), State::GameOver);
}

TEST(RaceCrash, ANearMissScoresItsBonusOnceAndShowsItsMessageForAWhile) {
  RaceWorld w(0, "2.45:30,-3.5:60");  // 0.5 m of air at 30 m; 1.55 m at 60 m (no near miss)
  w.Cruise(108);
  // 36 m at 30 m/s, just past the first car. It was passed at about 1.0 s and its message lasts
  // 0.5 s, so the message is up now and gone by 1.8 s.
  w.Run(1.2f);
  EXPECT_EQ(w.race->NearMisses(), 1);
  EXPECT_EQ(w.race->Bonus(), 100);
  ASSERT_NE(w.e.Find("nearMissText"), nullptr);
  EXPECT_EQ(w.Text("nearMissText"), "NEAR MISS +100");
  w.Run(0.6f);
  EXPECT_EQ(w.e.Find("nearMissText"), nullptr);
  // Brings the run to 3.3 s, about 99 m, well past the car at 60 m; the count stays at one because
  // that car was too wide and the first is not scored twice.
  w.Run(1.5f);
  EXPECT_EQ(w.race->state(), State::Racing);
  EXPECT_EQ(w.race->NearMisses(), 1);
  EXPECT_EQ(w.race->Score(), static_cast<int>(w.race->Distance()) + 100);
}

TEST(RaceHud, TheTextsShowScoreSpeedAndTimeLeftInTimeAttackOnly) {
  {
    RaceWorld w(2, "50:10");
    w.Cruise(90);
    w.Run(1.2f);
    EXPECT_EQ(w.Text("scoreText"), "SCORE " + std::to_string(w.race->Score()));
    EXPECT_EQ(w.Text("speedText"), "90 KM/H");
    // 1.8 s are left of 3, as the car has done 30 m and reached no checkpoint; the HUD shows 2 and
    // does not cut the figure to 1.
    EXPECT_EQ(w.Text("timeLeftText"), "TIME 2");
    EXPECT_NE(w.e.Find("timeLeftText"), nullptr);
  }
  {
    RaceWorld w(0, "50:10");
    w.Run(0.1f);
    EXPECT_EQ(w.e.Find("timeLeftText"), nullptr);
  }
}

// However a run ends, the HUD and the console's `race` read one speed: the car's, which a
// collision, the bomb or a kill (the console's: no rule of the race) stops dead, and which rolls
// down after the clock. The bomb's line, whose countdown means nothing once the run is over, leaves
// the HUD with its text.
TEST(RaceHud, OnceTheRunEndsTheHudShowsTheRacesSpeedAndTheBombLineIsGone) {
  // Each run function drives its world to the end of the race, and stops tells whether that end
  // halts the car at once or leaves it rolling.
  struct Case {
    const char* end;
    int mode;
    const char* placement;
    void (*run)(RaceWorld&);
    bool stops;
  };
  // The collision is due after 35.5 m, and 2 s at 20 m/s would cover 40. The clock case covers 25
  // m/s * 3.2 s = 80 m, short of the 100 m checkpoint, so its 3 s run out with nothing added.
  const Case cases[] = {
      {"collision", 3, "0:40", [](RaceWorld& w) { w.Cruise(72), w.Run(2); }, true},
      {"bomb", 3, "50:10",
       [](RaceWorld& w) {
         w.Cruise(100), w.Run(0.2f);
         w.controller->speed = 0, w.controller->throttleInput = 0;
         w.Run(1.2f);
       },
       true},
      {"kill in bomb", 3, "50:10", [](RaceWorld& w) { w.Cruise(100), w.Run(0.5f), w.player->Kill(); }, true},
      {"kill in one-way", 0, "50:10", [](RaceWorld& w) { w.Cruise(100), w.Run(0.5f), w.player->Kill(); }, true},
      {"out of time", 2, "50:10", [](RaceWorld& w) { w.Cruise(90), w.Run(3.2f); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    RaceWorld w(c.mode, c.placement);
    c.run(w);
    ASSERT_EQ(w.race->state(), State::Crashed);
    w.e.time().timeScale = 1;
    // Looks right after the end, then 0.6 s and 1.2 s later; the last look falls after the 1 s
    // delay, so the game-over state is checked as well as the crash.
    for (int step = 0; step < 3; ++step, w.Run(0.6f)) {
      SCOPED_TRACE(RaceHandler::StateName(w.race->state()));
      EXPECT_EQ(w.Text("speedText"), std::to_string(static_cast<int>(w.race->SpeedKmh())) + " KM/H");
      const racing::VehicleController& car = *w.controller;
      // Both sides are cut to whole km/h, as the HUD does, so tiny rounding differences within one
      // km/h do not matter.
      EXPECT_EQ(static_cast<int>(w.race->SpeedKmh()), static_cast<int>(car.speed * 3.6f));
      if (c.stops) EXPECT_EQ(w.Text("speedText"), "0 KM/H");
      else EXPECT_GT(car.speed, 0) << "rolling down, engine off";
      if (c.mode != 3) continue;
      EXPECT_FALSE(w.e.Find("bombText")) << "the bomb's line is hidden";
      // Read through the race's own pointer, because the object is hidden and cannot be found by
      // name.
      EXPECT_EQ(w.race->bombText->text, "") << "and holds no stale countdown";
    }
    EXPECT_EQ(w.race->state(), State::GameOver);
  }
}

TEST(RacePause, PauseStopsGameTimeUntilResumedAndIsRefusedOnceCrashed) {
  RaceWorld w(2, "50:10");
  w.Cruise(90);
  w.Run(1);
  const float z = w.player->transform().position().z;
  const float left = w.race->TimeLeft();
  w.race->PauseGame();
  EXPECT_TRUE(w.race->paused());
  EXPECT_EQ(w.e.time().timeScale, 0);
  EXPECT_NE(w.e.Find("pausePanel"), nullptr);
  EXPECT_EQ(w.e.Find("PauseGame"), nullptr);
  // Five seconds of frames, while only 2 s were left on the clock: if game time still ran, the run
  // would end here. Position and time left must match exactly, not just nearly.
  w.Run(5);
  EXPECT_EQ(w.player->transform().position().z, z);
  EXPECT_EQ(w.race->TimeLeft(), left);
  w.race->ResumeGame();
  EXPECT_EQ(w.e.time().timeScale, 1);
  EXPECT_EQ(w.e.Find("pausePanel"), nullptr);
  EXPECT_NE(w.e.Find("PauseGame"), nullptr);
  w.player->Kill();
  // A pause accepted now would set the time scale to 0 with the run already over, and the delay
  // before the game-over panel could not be relied on.
  w.race->PauseGame();
  EXPECT_FALSE(w.race->paused());
  EXPECT_EQ(w.e.time().timeScale, 1);
}

// Nothing can resume a run that is over: a kill while paused (the console's) puts game time and
// the sounds back itself, so the crash is heard and the game-over panel comes.
TEST(RacePause, AKillWhilePausedEndsThePauseAndTheRunGoesOnToGameOver) {
  RaceWorld w(0, "50:10");
  w.Cruise(90);
  w.Run(1);
  w.race->PauseGame();
  // Makes sure the listener really was paused, so that the release checked after the kill means
  // something.
  ASSERT_TRUE(w.e.app().audioListenerPause);
  w.player->Kill();
  EXPECT_FALSE(w.race->paused());
  EXPECT_EQ(w.e.time().timeScale, 1);
  EXPECT_FALSE(w.e.app().audioListenerPause);
  EXPECT_EQ(w.e.Find("pausePanel"), nullptr);
  // Twice the 1 s delay, reached only if the kill brought the race back into running time.
  w.Run(2);
  EXPECT_EQ(w.race->state(), State::GameOver);
}

// ---- best score ------------------------------------------------------------------------------------

class BestScoreTest : public ::testing::Test {
 protected:
  store_test::TempDir dir;
  session::LocalSession session{engine::Settings(), {.dataDir = dir.Path()}};  // the store, attached
};

TEST_F(BestScoreTest, IsWrittenOnlyWhenBeatenAsAnIntWriteAndSavedAtOnce) {
  struct Case {
    RaceMode mode;
    const char* key;
    int stored;  // -1000: nothing stored
    int score;
    int best;
    bool beaten;
  };
  // A tie does not beat the record: 500 against 500 writes nothing. With -20 stored, a score of 0
  // equals the 0 it compares as, so the key keeps -20 although the result reports 0; a score of 5
  // is written.
  const Case cases[] = {
      {RaceMode::OneWay, "bestScoreOneWay", -1000, 120, 120, true},
      {RaceMode::TwoWay, "bestScoreTwoWay", 500, 499, 500, false},
      {RaceMode::TimeAttack, "bestScoreTimeAttack", 500, 500, 500, false},
      {RaceMode::Bomb, "bestScoreBomb", 500, 501, 501, true},
      {RaceMode::OneWay, "bestScoreOneWay", -20, 0, 0, false},  // below 0 compares as 0
      {RaceMode::OneWay, "bestScoreOneWay", -20, 5, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored) + " " + std::to_string(c.score));
    // One-way appears three times, so each case must start without the value an earlier one left
    // behind.
    Prefs::DeleteKey(c.key);
    if (c.stored != -1000) Prefs::SetInt(c.key, c.stored);
    ASSERT_TRUE(Prefs::Save());
    int notified = 0;
    // Connected after the stored value is set up, so the setup's own write is not counted; a
    // beaten record must then notify exactly once.
    engine::Subscription link = Prefs::OnSetPrefsInt.Connect(
        engine::Delegate<void(const std::string&, int)>::From([&](const std::string& key, int value) {
          EXPECT_EQ(key, c.key);
          EXPECT_EQ(value, c.score);
          ++notified;
        }));
    const racing::BestScoreResult r = racing::RecordBestScore(c.mode, c.score);
    EXPECT_EQ(r.best, c.best);
    EXPECT_EQ(r.beaten, c.beaten);
    EXPECT_EQ(notified, c.beaten ? 1 : 0);
    ASSERT_TRUE(Prefs::Save());
    // Opens the database file with a second store, so the check reads what was written to disk and
    // not what the attached store holds in memory. The key is there if the case set it up or the
    // score beat it.
    store::EngineStore reread(store::PrefsStore::DatabaseFile(dir.Path()));
    EXPECT_EQ(reread.HasKey(c.key), c.stored != -1000 || c.beaten);
  }
  EXPECT_EQ(Prefs::GetInt("bestScoreOneWay"), 5);
}

// ---- traffic ---------------------------------------------------------------------------------------

TEST(Traffic, ThePoolBoundsTheCarsWhichRecycleBehindThePlayerAndGrowDenserWithDistance) {
  RaceWorld w(0, "", 3, TestRules(), 30);
  w.traffic->rules.startGapMetres = 60;
  w.traffic->rules.minimumGapMetres = 10;
  w.traffic->rules.densityRampMetres = 3000;
  // One speed for all the traffic, 36 km/h or 10 m/s. The player does 50 m/s, so it gains 40 m on
  // each car every second and cars keep falling behind.
  w.traffic->rules.minimumSpeedKmh = w.traffic->rules.maximumSpeedKmh = 36;
  EXPECT_EQ(w.traffic->transform().childCount(), 30);
  w.Cruise(180);
  int mostDriving = 0, early = 0, late = 0;
  float lastSpawnZ = w.traffic->NextSpawnZ();
  int spawnPointMoves = 0;
  // 80 s at 50 m/s is 4000 m, beyond the 3000 m over which the gaps shrink. The early count is
  // taken at 150 m and the late one at the end.
  for (int second = 1; second <= 80; ++second) {
    w.Run(1);
    const float playerZ = w.player->transform().position().z;
    for (const racing::TrafficCar& car : w.traffic->Cars()) {
      if (car.driving) {
        // The extra metre allows for the player's last move of 50 / 60 = 0.83 m, which can leave a
        // car just past the line until the next check.
        EXPECT_GE(car.object->transform().position().z, playerZ - w.traffic->recycleBehindMetres - 1);
      }
    }
    mostDriving = std::max(mostDriving, w.traffic->DrivingCount());
    if (second == 3) early = w.traffic->DrivingCount();
    if (second == 80) late = w.traffic->DrivingCount();
    // Adds one for each second in which the spawn point moved, however often it moved within that
    // second.
    spawnPointMoves += w.traffic->NextSpawnZ() != lastSpawnZ;
    lastSpawnZ = w.traffic->NextSpawnZ();
  }
  EXPECT_EQ(w.traffic->transform().childCount(), 30) << "no car made after the pool";
  EXPECT_LE(mostDriving, 30);
  // An early gap (up to 75 m) may outlast a second at 50 m/s; after that a spawn every second.
  EXPECT_GE(spawnPointMoves, 78) << "cars left behind keep coming back ahead";
  EXPECT_LT(early, 8) << "gaps of about 60 m at the start";
  EXPECT_GT(late, 2 * early) << "gaps of about 10 m after 3000 m";
}

TEST(Traffic, AFixedSeedRepeatsTheTrafficAndTheScore) {
  // Builds a whole new world for each call and returns what happened as text: the x of every
  // driving car at each half second, then the score and the state.
  auto run = [](int seed) {
    RaceWorld w(0, "", seed);
    w.Cruise(150);
    std::string trace;
    for (int i = 0; i < 20; ++i) {
      w.Run(0.5f);
      for (const racing::TrafficCar& car : w.traffic->Cars())
        if (car.driving) trace += std::to_string(car.object->transform().position().x) + ",";
      // Steers one way for two steps and the other way for two, so the player weaves for the 10 s
      // and the outcome depends on more than a straight drive.
      w.controller->steerInput = i % 4 < 2 ? 1.0f : -1.0f;
    }
    return trace + " score " + std::to_string(w.race->Score()) + " " + RaceHandler::StateName(w.race->state());
  };
  EXPECT_EQ(run(7), run(7));
  // Guards against a seed that is ignored, which would let the line above pass.
  EXPECT_NE(run(7), run(8));
}

TEST(Traffic, APlacementPutsStandingCarsAtItsSpotsAndABadOneIsLoggedAndPlacesNothing) {
  {
    RaceWorld w(0, "1.5:30,-3:80.5");
    w.Run(0.1f);
    // Standing cars count as driving here, as the flag marks a car in use and not one in motion.
    // The assert also protects the indexing below.
    ASSERT_EQ(w.traffic->DrivingCount(), 2);
    EXPECT_EQ(w.traffic->Cars()[0].object->transform().position(), (engine::Vector3{1.5f, 0, 30}));
    EXPECT_EQ(w.traffic->Cars()[1].object->transform().position(), (engine::Vector3{-3, 0, 80.5f}));
    EXPECT_EQ(w.traffic->Cars()[1].speed, 0);
  }
  // The build's settings refuse these at start; a world that sets one anyway gets a line and no traffic.
  for (const char* bad : {"1.5", "1.5:", "a:3", "1:2,", "1:2;3:4", "nan:30"}) {
    SCOPED_TRACE(bad);
    // One bad spot discards the whole list: "1:2," starts with a good pair, yet no car may be
    // placed. "nan:30" has the right shape but no usable x.
    RaceWorld w(0, bad);
    w.Run(0.1f);
    EXPECT_EQ(w.traffic->DrivingCount(), 0);
    // Only the start and the end of the line are matched, so the wording between them can differ
    // from one bad value to the next.
    bool logged = false;
    for (const std::string& line : w.log.Texts())
      logged = logged || (line.starts_with("trafficPlacement ") && line.ends_with("; no traffic placed"));
    EXPECT_TRUE(logged);
  }
}

}  // namespace

// ---- sounds ----------------------------------------------------------------------------------------

TEST(RaceSounds, ACrashPlaysOnceAndEveryNearMissWhooshes) {
  RaceWorld w(0, "2.45:30,-2.45:60,0:120");  // two near misses, then a car in the lane
  auto& sounds = w.race->gameObject().AddComponent<racing::RaceSounds>();
  sounds.crashClip = "crash";
  sounds.nearMissClip = "whoosh";
  w.Cruise(108);
  // A few frames before the lookup, as the sources are found by name; 3 m into the run neither may
  // have played.
  w.Run(0.1f);
  auto& crash = *w.e.Find("Crash Sound")->GetComponent<media::AudioSource>();
  auto& whoosh = *w.e.Find("Near Miss Sound")->GetComponent<media::AudioSource>();
  EXPECT_FALSE(crash.isPlaying());
  EXPECT_FALSE(whoosh.isPlaying());
  // Now 2.6 s in, about 78 m: both side cars are behind and the one at 120 m is still ahead. Play
  // counts are compared because a short sound may already have ended.
  w.Run(2.5f);
  EXPECT_EQ(w.race->NearMisses(), 2);
  EXPECT_EQ(whoosh.playCount(), 2u);
  EXPECT_EQ(crash.playCount(), 0u);
  // The bumpers meet after 120 - 4.5 = 115.5 m, at about 3.85 s, inside this stretch that ends at
  // 4.6 s of frames.
  w.Run(2);
  ASSERT_NE(w.race->state(), State::Racing);
  EXPECT_EQ(crash.playCount(), 1u);
  w.e.time().timeScale = 1;
  w.Run(1.5f);
  EXPECT_EQ(w.race->state(), State::GameOver);
  EXPECT_EQ(crash.playCount(), 1u) << "game over is not a second crash";
}

TEST(RaceSounds, ThePauseHoldsTheListenerAndResumeReleasesIt) {
  RaceWorld w(0);
  w.Run(0.2f);
  w.race->PauseGame();
  EXPECT_TRUE(w.e.app().audioListenerPause);
  w.race->ResumeGame();
  EXPECT_FALSE(w.e.app().audioListenerPause);
  w.race->PauseGame();
  // Leaves straight from the pause without resuming, so going to the menu has to release the
  // listener itself.
  w.race->GoToMenu();
  EXPECT_FALSE(w.e.app().audioListenerPause) << "the menu must not start paused";
}
