// The traffic on its own: lanes dealt so that every lane gets cars, cars that follow and never
// drive through each other, lane changes into clear gaps only after the indicator has blinked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/renderer.h"
#include "platform/racing/race_geometry.h"
#include "platform/racing/traffic_spawner.h"

namespace {

using racing::Footprint;
using racing::TrafficCar;
using racing::TrafficSpawner;
constexpr float kFrame = 1 / 60.f;
const std::string kEmission = "_EmissionColor";

engine::Settings Seeded(int seed) {
  engine::Settings s;
  s.Declare("trafficSeed", seed);
  s.Declare("trafficPlacement", std::string());
  return s;
}

// A spawner over four lanes with indicator lamps on its template, driven by hand: the player is a
// footprint moved along the road at a steady speed, off the road unless a test puts it on a lane.
struct TrafficRig {
  explicit TrafficRig(int seed = 11, int pool = 40) : e(Seeded(seed)) {
    engine::GameObject& templ = e.CreateObject("TrafficCar");
    templ.AddComponent<engine::Renderer>();
    for (const char* lamp : {"indicatorLeft", "indicatorRight"})
      e.CreateObject(lamp, &templ.transform()).AddComponent<engine::Renderer>().MakeMaterial(lamp);
    templ.SetActive(false);
    engine::GameObject& o = e.CreateObject("Traffic");
    o.SetActive(false);
    traffic = &o.AddComponent<TrafficSpawner>();
    traffic->trafficTemplates = {&templ};
    traffic->poolSize = pool;
    traffic->lanes = {-10.1f, -3.4f, 3.4f, 10.1f};
    traffic->rules.startGapMetres = traffic->rules.minimumGapMetres = 9;
    traffic->rules.laneChangeEverySeconds = 3;
    o.SetActive(true);
    e.Tick(kFrame);
    traffic->Begin(0);
  }
  // Drives `seconds`, calling each(frame) after every step.
  template <class Each>
  void Drive(float seconds, Each each) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
      player.z += playerSpeed * kFrame;
      traffic->Drive(player, player.z - 10, kFrame);
      each();
    }
  }
  void Drive(float seconds) {
    Drive(seconds, [] {});
  }
  engine::Vector3 At(const TrafficCar& car) const { return car.object->transform().position(); }

  engine::Engine e;
  TrafficSpawner* traffic = nullptr;
  Footprint player{30, 0, 0.95f, 2.3f};  // beyond the right-hand barrier
  float playerSpeed = 25;
};

TEST(TrafficLanes, TheDeckSpreadsTheSpawnsEvenlyOverTheLanes) {
  TrafficRig rig;
  rig.traffic->rules.laneChangeEverySeconds = 1e9f;  // the cars stay where they were put
  std::vector<int> spawnedLanes;
  std::vector<char> seen(rig.traffic->Cars().size(), 0);
  rig.Drive(20, [&] {
    const auto& cars = rig.traffic->Cars();
    for (std::size_t i = 0; i < cars.size(); ++i) {
      if (cars[i].driving && !seen[i]) spawnedLanes.push_back(cars[i].lane);
      seen[i] = cars[i].driving;
    }
  });
  ASSERT_GE(spawnedLanes.size(), 24u);
  // Dealt from a shuffled deck of the four lanes (a taken spot draws the next card), so no lane
  // goes without cars and none gets much more than its share; random draws would stray further.
  std::vector<long> counts;
  for (int lane = 0; lane < 4; ++lane) counts.push_back(std::count(spawnedLanes.begin(), spawnedLanes.end(), lane));
  EXPECT_LE(*std::max_element(counts.begin(), counts.end()) - *std::min_element(counts.begin(), counts.end()), 3)
      << counts[0] << " " << counts[1] << " " << counts[2] << " " << counts[3];
}

TEST(TrafficLanes, CarsChangeLanesButNeverDriveThroughOneAnother) {
  TrafficRig rig(23, 60);
  const engine::Vector3 half = rig.traffic->carHalfExtents;
  int changes = 0, heldUp = 0, frames = 0;
  std::vector<int> lastLane(rig.traffic->Cars().size(), -1);
  rig.Drive(120, [&] {
    ++frames;
    const auto& cars = rig.traffic->Cars();
    for (std::size_t i = 0; i < cars.size(); ++i) {
      if (!cars[i].driving) {
        lastLane[i] = -1;
        continue;
      }
      if (lastLane[i] >= 0 && cars[i].lane != lastLane[i]) ++changes;
      lastLane[i] = cars[i].lane;
      heldUp += std::abs(cars[i].speed) + 0.01f < std::abs(cars[i].cruiseSpeed);
      for (std::size_t j = i + 1; j < cars.size(); ++j) {
        if (!cars[j].driving) continue;
        const engine::Vector3 a = rig.At(cars[i]), b = rig.At(cars[j]);
        ASSERT_FALSE(racing::Overlaps({a.x, a.z, half.x, half.z}, {b.x, b.z, half.x, half.z}))
            << "cars " << i << " and " << j << " meet at frame " << frames;
      }
    }
  });
  EXPECT_GT(changes, 20) << "lane changes happen";
  EXPECT_GT(heldUp, 0) << "a faster car slows behind a slower one";
}

TEST(TrafficLanes, ACarSignalsOnTheSideItMovesToBeforeItMoves) {
  TrafficRig rig(5);
  struct Watch {
    bool signalling = false;
    float signalledFor = 0;
    float startX = 0;
    bool moved = false;
  };
  std::vector<Watch> watch(rig.traffic->Cars().size());
  int moves = 0, litLeft = 0, litRight = 0;
  const float lead = rig.traffic->rules.indicatorSeconds;
  rig.Drive(60, [&] {
    auto& cars = rig.traffic->Cars();
    for (std::size_t i = 0; i < cars.size(); ++i) {
      const TrafficCar& car = cars[i];
      Watch& w = watch[i];
      if (!car.driving || car.targetLane < 0) {
        w = {};
        EXPECT_EQ(car.leftIndicator->GetColor(kEmission), engine::Color::Black());
        EXPECT_EQ(car.rightIndicator->GetColor(kEmission), engine::Color::Black());
        continue;
      }
      if (!w.signalling) w = {true, 0, rig.At(car).x, false};
      w.signalledFor += kFrame;
      const bool right = rig.traffic->lanes[static_cast<std::size_t>(car.targetLane)] >
                         rig.traffic->lanes[static_cast<std::size_t>(car.lane)];
      // The far side's lamp stays dark; the near side's blinks.
      const auto& dark = right ? car.leftIndicator : car.rightIndicator;
      EXPECT_EQ(dark->GetColor(kEmission), engine::Color::Black());
      const auto& lamp = right ? car.rightIndicator : car.leftIndicator;
      if (lamp->GetColor(kEmission) != engine::Color::Black()) ++(right ? litRight : litLeft);
      if (!w.moved && rig.At(car).x != w.startX) {
        ++moves;
        w.moved = true;
        EXPECT_GE(w.signalledFor, lead - kFrame) << "car " << i << " moved before signalling a whole second";
      }
    }
  });
  EXPECT_GT(moves, 0);
  EXPECT_GT(litLeft, 0);
  EXPECT_GT(litRight, 0);
}

TEST(TrafficLanes, NoCarMovesIntoThePlayersLaneBesideOrJustAheadOfIt) {
  TrafficRig rig(31, 60);
  // On the right-hand inner lane, no faster than the slowest car: any meeting is the traffic's doing.
  rig.player.x = 3.4f;
  rig.playerSpeed = 16.5f;
  const engine::Vector3 half = rig.traffic->carHalfExtents;
  rig.Drive(90, [&] {
    for (const TrafficCar& car : rig.traffic->Cars()) {
      if (!car.driving) continue;
      const engine::Vector3 a = rig.At(car);
      ASSERT_FALSE(racing::Overlaps({a.x, a.z, half.x, half.z}, rig.player)) << "a car drove into the player";
    }
  });
}

}  // namespace
