// The highway carries a press through one frame: the touch button ramps, the touch input reads
// it, the car drives, the race reads the car, and the HUD shows that frame's speed.
#include <gtest/gtest.h>

#include <string>

#include "content/default_settings.h"
#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "platform/racing/race_handler.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/session/local_session.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/widgets.h"

namespace {

constexpr float kFrame = 1 / 60.f;

engine::Settings NoTrafficNearby() {
  engine::Settings s = content::DefaultSettings();
  s.Set("trafficPlacement", "0:600");
  return s;
}

TEST(HighwayFrameOrder, APressChangesTheThrottleAndTheHudInTheFrameItLands) {
  store_test::TempDir dir;
  session::LocalSession session(NoTrafficNearby(), {.dataDir = dir.Path()});
  engine::Engine& e = *session.engine;
  content::RegisterBuild(e);
  e.scenes().LoadSceneImmediate(content::kFirstHighwayScene);
  auto& race = *e.FindObjectOfType<racing::RaceHandler>();
  // The bound of 600 ticks is 10 seconds of game time at 1/60, so a race that never leaves Waiting
  // fails the assertion below instead of hanging the test.
  for (int i = 0; i < 600 && race.state() == racing::RaceHandler::State::Waiting; ++i) e.Tick(kFrame);
  ASSERT_EQ(race.state(), racing::RaceHandler::State::Racing);
  // One whole frame runs in Racing before the throttle is checked, so the zero below is the
  // resting value that the press has to change.
  e.Tick(kFrame);
  auto& car = *e.FindObjectOfType<racing::VehicleController>();
  ASSERT_EQ(car.throttleInput, 0) << "no button is down once the intro is over";

  ui::SendPointerDown(*e.Find("GAS"));
  // Read after the press but before the tick, so the comparison below spans exactly one frame.
  const float speedBefore = car.speed;
  e.Tick(kFrame);
  EXPECT_GT(car.throttleInput, 0) << "the press reaches the car in the frame it lands";
  EXPECT_NE(car.speed, speedBefore);
  EXPECT_FLOAT_EQ(race.SpeedKmh(), car.speed * 3.6f) << "the race reads the car after it moved";
  // 3.6 turns metres per second into km/h and the cast drops the fraction: 27.9 gives 100.44,
  // shown as "100 KM/H".
  const std::string shown = std::to_string(static_cast<int>(car.speed * 3.6f)) + " KM/H";
  EXPECT_EQ(e.Find("speedText")->GetComponent<ui::Text>()->text, shown);
}

}  // namespace
