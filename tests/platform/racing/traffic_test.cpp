// The traffic on its own: lanes dealt so that every lane gets cars, cars that follow and never
// drive through each other, lane changes into clear gaps only after the indicator has blinked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// What the traffic did, frame by frame, folded into one number: every driving car's index, lanes,
// lamps and position to the centimetre. Equal fingerprints mean the same traffic.
struct TrafficFingerprint {
  std::uint64_t hash = 1469598103934665603ull;
  void Add(long long v) {
    const auto bits = static_cast<std::uint64_t>(v);
    for (int b = 0; b < 8; ++b) hash = (hash ^ ((bits >> (8 * b)) & 0xff)) * 1099511628211ull;
  }
  void AddFrame(const TrafficRig& rig) {
    const auto& cars = rig.traffic->Cars();
    for (std::size_t i = 0; i < cars.size(); ++i) {
      const TrafficCar& car = cars[i];
      if (!car.driving) continue;
      const engine::Vector3 at = rig.At(car);
      for (const long long v : {static_cast<long long>(i), static_cast<long long>(car.lane),
                                static_cast<long long>(car.targetLane), static_cast<long long>(car.leftLit),
                                static_cast<long long>(car.rightLit), std::llround(at.x * 100), std::llround(at.z * 100),
                                std::llround(car.speed * 100)})
        Add(v);
    }
  }
};

// The traffic's step is tuned for speed (cars kept sorted, neighbours only, positions written
// straight into the children's transforms); these runs pin down what it does, to the centimetre,
// with a fixed seed: a busy road both ways, the player on a lane among the cars and changing lanes,
// recycling at both ends. A change here is a change in how the traffic drives.
TEST(TrafficLanes, AFixedSeedDrivesTheSameTrafficFrameByFrame) {
  struct Case {
    const char* name;
    bool oncoming;
    int pool;
    std::uint64_t fingerprint;
  };
  for (const Case& c : {Case{"one way", false, 120, 4163288899138442591ull},
                       Case{"two way", true, 300, 6346359747665388352ull}}) {
    TrafficRig rig(41, c.pool);
    rig.traffic->SetOncomingLeftLanes(c.oncoming);
    rig.traffic->spawnAheadMetres = 600;
    rig.player.x = 3.4f;
    rig.playerSpeed = 30;
    TrafficFingerprint print;
    int frame = 0, changing = 0, heldUp = 0, oncoming = 0, recycled = 0;
    std::vector<char> was(rig.traffic->Cars().size(), 0);
    rig.Drive(90, [&] {
      if (++frame % 600 == 0) rig.player.x = rig.player.x > 5 ? 3.4f : 10.1f;  // the player changes lanes too
      print.AddFrame(rig);
      const auto& cars = rig.traffic->Cars();
      for (std::size_t i = 0; i < cars.size(); ++i) {
        const TrafficCar& car = cars[i];
        recycled += !car.driving && was[i];
        was[i] = car.driving;
        if (!car.driving) continue;
        changing += car.ChangingLane();
        heldUp += std::abs(car.speed) + 0.01f < std::abs(car.cruiseSpeed);
        oncoming += car.speed < 0;
      }
    });
    EXPECT_EQ(print.hash, c.fingerprint) << c.name;
    // What the fingerprint covers: lane changes, following, recycling and respawning, both ways.
    EXPECT_GT(changing, 0) << c.name;
    EXPECT_GT(heldUp, 0) << c.name;
    EXPECT_GT(recycled, 0) << c.name;
    EXPECT_EQ(oncoming > 0, c.oncoming) << c.name;
  }
}

// The spawner writes its cars' positions into their transforms as children of its own object:
// wherever that object stands, turns or hangs in the scene, each car is where the traffic put it.
TEST(TrafficLanes, EachCarsTransformIsWhereTheTrafficPutItWhereverTheSpawnerStands) {
  struct Case {
    const char* name;
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 scale;
    bool underParent;
  };
  const engine::Quaternion turned = engine::Quaternion::AngleAxis(30, engine::Vector3::Up());
  for (const Case& c : {Case{"at the origin", {0, 0, 0}, {}, engine::Vector3::One(), false},
                        Case{"moved", {2, 1, 50}, {}, engine::Vector3::One(), false},
                        Case{"moved and turned", {2, 1, 50}, turned, engine::Vector3::One(), false},
                        Case{"scaled", {0, 0, 0}, {}, {2, 1, 0.5f}, false},
                        Case{"under a moved parent", {0, 0, 0}, {}, engine::Vector3::One(), true}}) {
    TrafficRig rig(7);
    engine::Transform& self = rig.traffic->transform();
    if (c.underParent) {
      engine::GameObject& holder = rig.e.CreateObject("holder");
      holder.transform().localPosition = {-3, 0, 20};
      self.SetParent(&holder.transform(), false);
    }
    self.localPosition = c.position;
    self.localRotation = c.rotation;
    self.localScale = c.scale;
    int checked = 0;
    rig.Drive(20, [&] {
      const auto& cars = rig.traffic->Cars();
      for (std::size_t i = 0; i < cars.size(); ++i) {
        if (!cars[i].driving) continue;
        const engine::Vector3 at = rig.At(cars[i]), want = rig.traffic->Position(i);
        ASSERT_NEAR(at.x, want.x, 1e-3f) << c.name << ", car " << i;
        ASSERT_NEAR(at.z, want.z, 1e-3f) << c.name << ", car " << i;
        ++checked;
      }
    });
    EXPECT_GT(checked, 100) << c.name;
  }
}

// The spawner keeps its cars' transforms between frames; a car whose object is destroyed under it
// (a scene's teardown, another component) drops out of the traffic once the object is gone, and
// the others drive on round the gap.
TEST(TrafficLanes, ACarWhoseObjectIsDestroyedLeavesTheTrafficAndIsNeverMovedAgain) {
  TrafficRig rig(13);
  rig.Drive(5);
  auto& cars = rig.traffic->Cars();
  const auto victim = static_cast<std::size_t>(
      std::find_if(cars.begin(), cars.end(), [](const TrafficCar& c) { return c.driving; }) - cars.begin());
  ASSERT_LT(victim, cars.size());
  rig.e.Destroy(*cars[victim].object);
  rig.e.Tick(kFrame);  // removed at the end of this frame
  ASSERT_FALSE(cars[victim].object);
  const int before = rig.traffic->DrivingCount();
  rig.Drive(10);
  EXPECT_FALSE(cars[victim].driving);
  EXPECT_GE(rig.traffic->DrivingCount(), before - 1) << "the others drive on, and idle ones fill in";
}

// A copy of a spawner that has woken (a scene cloning its traffic) drives a pool of its own: the
// original's cars stay the original's alone.
TEST(TrafficLanes, ACopiedSpawnerWakesWithItsOwnPoolOnly) {
  TrafficRig rig(11, 6);
  engine::GameObject& copy = rig.e.Instantiate(rig.traffic->gameObject());
  const TrafficSpawner* spawner = copy.GetComponent<TrafficSpawner>();
  ASSERT_NE(spawner, nullptr);
  ASSERT_EQ(spawner->Cars().size(), 6u);
  for (const TrafficCar& car : spawner->Cars()) EXPECT_TRUE(car.object->transform().IsChildOf(copy.transform()));
  EXPECT_EQ(rig.traffic->Cars().size(), 6u);
}

}  // namespace
