#pragma once
// The racing template's traffic: a fixed pool of traffic cars, copied from the scene's templates
// when the component wakes (poolSize copies, templates taken in turn), that drive the road's lanes.
//
// Contract:
//  - Random traffic (no placement): while fewer than poolSize cars drive and the next spawn
//    distance lies within spawnAheadMetres of the player, an idle car is put there on a random lane
//    at a random speed; the next spawn distance then moves on by the gap, which shrinks linearly
//    from startGapMetres to minimumGapMetres over densityRampMetres of the player's distance (with
//    ±25 % jitter): the further the run, the denser the traffic.
//  - Oncoming lanes (SetOncomingLeftLanes, two-way): cars on lanes left of x = 0 drive towards −z.
//  - A car that falls recycleBehindMetres behind the camera, or (random traffic) drives more than
//    twice the spawn distance ahead of the player, goes idle (inactive) and back to the pool. Nothing is allocated after Awake.
//  - Randomness: its own engine::Random, seeded from the setting "trafficSeed" (0 or absent: a
//    seed drawn from the engine's Random), so a fixed seed repeats the same traffic.
//  - Test placement: the setting "trafficPlacement" ("x:z,x:z…", metres; empty or absent: random
//    traffic) puts standing cars at exactly those spots instead, and nothing else spawns. A
//    malformed placement is logged at error level and places nothing; spots beyond the pool are
//    logged and dropped.
// Drive(playerZ, cameraZ, dt) is the per-frame step; the race handler calls it before it checks
// the cars, so this component has no Update of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"

namespace racing {

struct TrafficCar {
  engine::Ref<engine::GameObject> object;
  bool driving = false;
  float speed = 0;  // m/s along +z; negative for oncoming cars
  bool ahead = true;  // ahead of the player's centre at the last check (the race handler's)
  bool scored = false;  // its near miss has been counted
};

class TrafficSpawner : public engine::Behaviour<TrafficSpawner> {
 public:
  std::vector<engine::Ref<engine::GameObject>> trafficTemplates;  // inactive scene objects
  int poolSize = 30;
  std::vector<float> lanes;  // lane centres, x
  float minimumSpeedKmh = 60;
  float maximumSpeedKmh = 110;
  float firstSpawnAheadMetres = 150;
  float spawnAheadMetres = 300;
  float recycleBehindMetres = 30;
  float startGapMetres = 60;
  float minimumGapMetres = 18;
  float densityRampMetres = 5000;
  engine::Vector3 carHalfExtents{1.0f, 0.75f, 2.2f};  // the footprint of every traffic car

  void Awake() override;
  void Start() override;
  void VisitRefs(engine::RefVisitor& v) override;

  // Starts the run's traffic at the player's z (the race start): idles every car, then places the
  // test spots or sets the first spawn distance.
  void Begin(float playerZ);
  void SetOncomingLeftLanes(bool on) { oncomingLeftLanes_ = on; }
  void Drive(float playerZ, float cameraZ, float dt);

  std::vector<TrafficCar>& Cars() { return cars_; }
  const std::vector<TrafficCar>& Cars() const { return cars_; }
  int DrivingCount() const;
  std::uint32_t Seed() const { return seed_; }
  float NextSpawnZ() const { return nextSpawnZ_; }

 private:
  struct Spot {
    float x, z;
  };
  void Place(TrafficCar& car, float x, float z, float speed);
  void Idle(TrafficCar& car);
  float Uniform();  // [0, 1)

  std::vector<TrafficCar> cars_;
  std::vector<Spot> placement_;
  bool placed_ = false;  // test placement in use
  bool oncomingLeftLanes_ = false;
  float startZ_ = 0;
  float nextSpawnZ_ = 0;
  std::uint32_t seed_ = 0;
  engine::Random random_{0};
};

}  // namespace racing
