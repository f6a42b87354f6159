#pragma once
// The racing template's traffic: a fixed pool of traffic cars, copied from the scene's templates
// when the component wakes (poolSize copies, templates taken in turn), that drive the road's lanes.
//
// Contract:
//  - Random traffic (no placement): while fewer than poolSize cars drive and the next spawn
//    distance lies within spawnAheadMetres of the player, an idle car is put there at a random
//    cruising speed; the next spawn distance then moves on by the gap of rules (traffic density
//    grows with the player's distance). Lanes are dealt from a shuffled deck, so every run of
//    lanes.size() spawns puts one car in each lane, the player's included. A spot where the lane
//    is taken tries the deck's next lane; with every lane taken the spot is skipped.
//  - Oncoming lanes (SetOncomingLeftLanes, two-way): cars on lanes left of x = 0 drive towards −z,
//    turned round. Lane changes stay on the car's own side of the road.
//  - Driving (Drive, each frame): a car keeps its cruising speed on a clear lane; within
//    followGapMetres of a slower car (or the player) ahead in a lane it uses, it matches that car's
//    speed and never comes closer than minimumBumperGapMetres: a traffic car never drives through
//    another. Now and then (sooner when held up) it changes to a neighbouring lane: only into a
//    clear gap, signalling first with the indicator lamps of that side (their emission blinks),
//    then moving across; a gap that closed while it signalled cancels the change. A gap is clear
//    when no car (nor the player, anywhere across the way) is within clearAheadMetres ahead or
//    clearBehindMetres behind, now or, at their speeds, by the end of the move. A car using two
//    lanes (signalling or moving) counts in both for every other car.
//  - A car that falls recycleBehindMetres behind the camera, or (random traffic) drives more than
//    twice the spawn distance ahead of the player, goes idle (inactive) and back to the pool.
//    Nothing is allocated after Awake.
//  - Randomness: its own engine::Random, seeded from the setting "trafficSeed" (0 or absent: a
//    seed drawn from the engine's Random), so a fixed seed repeats the same traffic.
//  - Test placement: the setting "trafficPlacement" ("x:z,x:z…", metres; empty or absent: random
//    traffic) puts standing cars at exactly those spots instead, and nothing else spawns or moves.
//    The list's form is traffic_placement.h's; the settings refuse a malformed one at start (one set
//    later is logged at error level and places nothing); spots beyond the pool are logged and dropped.
//  - Indicators: each copy's children named "indicatorLeft" / "indicatorRight" (the car's own left
//    and right, as it faces its way) with a Renderer get a material of their own (a copy of the
//    template's), whose "_EmissionColor" is indicatorColor while lit and black while dark.
//  - Positions: the spawner owns its driving cars' positions (Position(i), written to their
//    transforms each frame); only a wrecked car's transform is read back, as the race moves it.
//    Wreck(car): the car the player hit stands where the race leaves it; others treat it as a
//    standing car. Apart from that, and the race's own marks (ahead, scored), the cars are the
//    spawner's to change: it keeps what their neighbours read of them beside the cars.
// Drive(player, cameraZ, dt) is the per-frame step; the race handler calls it before it checks
// the cars, so this component has no Update of its own. Cost: O(cars) per frame (the cars are kept
// sorted along the road; a car looks only at its neighbours).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/renderer.h"
#include "platform/racing/race_geometry.h"
#include "platform/racing/race_rules.h"
#include "platform/racing/traffic_placement.h"

namespace racing {

struct TrafficCar {
  // What the traffic's step reads and writes every frame comes first, the handles last.
  bool driving = false;
  bool wrecked = false;
  bool ahead = true;    // ahead of the player's centre at the last check (the race handler's)
  bool scored = false;  // its near miss has been counted
  bool leftLit = false, rightLit = false;
  int lane = -1;          // index into lanes; -1: a placed car
  int targetLane = -1;    // the lane it signals for or moves into; -1: none
  float speed = 0;        // m/s along +z now; negative for oncoming cars
  float cruiseSpeed = 0;  // the speed it keeps on a clear lane, signed likewise
  float signalLeft = 0;   // seconds of signalling before it moves across
  float moveProgress = 0; // 0..1 across, once moving
  float indicatorTime = 0;  // since the indicator came on
  float nextChangeIn = 0;   // seconds until it tries a lane change
  engine::Ref<engine::GameObject> object;
  std::shared_ptr<engine::Material> leftIndicator, rightIndicator;  // null: no lamp

  bool Signalling() const { return targetLane >= 0 && signalLeft > 0; }
  bool ChangingLane() const { return targetLane >= 0; }
  // The lanes it uses, one bit per lane index.
  std::uint32_t LaneMask() const {
    return (lane >= 0 ? 1u << lane : 0u) | (targetLane >= 0 ? 1u << targetLane : 0u);
  }
};

class TrafficSpawner : public engine::Behaviour<TrafficSpawner> {
 public:
  static constexpr int kMaxLanes = 32;

  std::vector<engine::Ref<engine::GameObject>> trafficTemplates;  // inactive scene objects
  int poolSize = 30;
  std::vector<float> lanes;  // lane centres, x, left to right (at most kMaxLanes)
  TrafficRules rules;
  float firstSpawnAheadMetres = 150;
  float spawnAheadMetres = 300;
  float recycleBehindMetres = 30;
  engine::Vector3 carHalfExtents{1.0f, 0.75f, 2.2f};  // the footprint of every traffic car
  engine::Color indicatorColor{1.0f, 0.55f, 0.0f, 1};

  void Awake() override;
  void Start() override;
  void VisitRefs(engine::RefVisitor& v) override;

  // Starts the run's traffic at the player's z (the race start): idles every car, then places the
  // test spots or sets the first spawn distance.
  void Begin(float playerZ);
  void SetOncomingLeftLanes(bool on) { oncomingLeftLanes_ = on; }
  void Drive(const Footprint& player, float cameraZ, float dt);
  void Wreck(TrafficCar& car);

  std::vector<TrafficCar>& Cars() { return cars_; }
  // Where Cars()[index] is, as of the last Drive (or its placing).
  const engine::Vector3& Position(std::size_t index) const { return at_[index]; }
  const std::vector<TrafficCar>& Cars() const { return cars_; }
  int DrivingCount() const;
  std::uint32_t Seed() const { return seed_; }
  float NextSpawnZ() const { return nextSpawnZ_; }
  // The lane whose centre is nearest x (-1 without lanes).
  int NearestLane(float x) const;
  // +1 for a lane driven towards +z, −1 for an oncoming one.
  float Direction(int lane) const;

 private:
  void Place(std::size_t index, int lane, float x, float z, float speed);
  void Idle(TrafficCar& car);
  float Uniform();  // [0, 1)
  void SortAlongRoad(bool directionsChanged);
  void DriveOne(std::size_t at, const Footprint& player, std::uint32_t playerLanes, float dt);
  struct Settling {
    float recycleBelowZ, recycleAboveZ;
    const engine::Transform* plainParent;  // this object's transform when unrotated, unscaled, at the root
  };
  // After road_[at]'s car moved: idle it beyond the recycling distances, or write its transform.
  void Settle(std::size_t at, const Settling& settling);
  void ChangeLane(std::size_t at, const Footprint& player, float dt);  // signalling or moving across
  void TryLaneChange(std::size_t at, const Footprint& player);        // its wait is over
  bool LaneClear(std::size_t at, int lane, const Footprint& player) const;
  int DealLane();
  bool SpotFree(int lane, float z) const;
  void Spawn(float playerZ);
  void ShowIndicators(TrafficCar& car);
  float NextChangeDelay();
  std::uint32_t LanesUnder(const Footprint& f) const;
  // Direction(lane) as of this frame's Drive, for the lanes a driving car uses (or -1: +1).
  float LaneDirection(int lane) const { return lane >= 0 ? laneDirection_[static_cast<std::size_t>(lane)] : 1.0f; }

  // A driving car as its neighbours see it, kept in z order (ascending) so that the per-frame
  // scans for leaders and gaps walk adjacent memory instead of hopping between the cars.
  // Mirrors at_[car].z, cars_[car].speed and LaneMask() while the cars drive: filled when a car is
  // placed, kept as it moves (its lanes only when it steered), read back from every car only when
  // SortAlongRoad says why. A car recycled during a step leaves its slot with car = kGone.
  static constexpr std::uint32_t kGone = ~0u;
  struct RoadSlot {
    float z;
    float speed;
    float direction;  // LaneDirection(lane)
    std::uint32_t lanes;
    std::uint32_t car;  // index into cars_
  };
  void Refresh(RoadSlot& slot) const {
    const TrafficCar& car = cars_[slot.car];
    slot.z = at_[slot.car].z;
    slot.speed = car.speed;
    slot.direction = LaneDirection(car.lane);
    slot.lanes = car.LaneMask();
  }

  std::vector<TrafficCar> cars_;
  std::vector<RoadSlot> road_;
  std::vector<char> listed_;          // by car index: in road_
  std::vector<engine::Vector3> at_;   // by car index: its position this frame
  // By car index: its object's transform, for the frame's write; taken when the car is placed, and
  // afresh from the Ref by SortAlongRoad whenever the engine's hierarchy revision moved since the
  // end of the last Drive: an object is only freed (and its Ref expires) with a new revision, so
  // the pointer is safe while the revision stands, and most frames skip the Refs' checks.
  std::vector<engine::Transform*> transforms_;
  std::uint64_t checkedRevision_ = 0;
  bool anyWrecked_ = false;  // since Begin
  std::array<float, kMaxLanes> laneDirection_{};  // by lane index, refreshed by each Drive
  std::vector<int> deck_;             // the lane deck
  std::size_t dealt_ = 0;
  std::vector<PlacedSpot> placement_;
  bool placed_ = false;  // test placement in use
  bool oncomingLeftLanes_ = false;
  float startZ_ = 0;
  float nextSpawnZ_ = 0;
  float lastPlayerZ_ = 0, playerSpeed_ = 0;  // the player's speed, from its moves
  std::uint32_t seed_ = 0;
  engine::Random random_{0};
};

}  // namespace racing
