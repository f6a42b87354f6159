#include "platform/racing/traffic_spawner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/racing/traffic_placement.h"

namespace racing {

namespace {

const std::string kEmissionColor = "_EmissionColor";
// How fast a car closes on a slower one ahead, per metre of gap beyond the minimum (1/s).
constexpr float kClosingRate = 1.0f;

// The lamp's renderer in copy, given a material of its own so that it blinks alone.
std::shared_ptr<engine::Material> OwnLamp(engine::GameObject& copy, const char* name) {
  engine::Transform* lamp = copy.transform().Find(name);
  auto* renderer = lamp ? lamp->gameObject().GetComponent<engine::Renderer>() : nullptr;
  if (!renderer) return nullptr;
  const engine::Material* shared = renderer->sharedMaterial();
  auto own = shared ? std::make_shared<engine::Material>(*shared) : std::make_shared<engine::Material>();
  own->SetColor(kEmissionColor, engine::Color::Black());
  if (renderer->sharedMaterials.empty()) renderer->sharedMaterials.push_back(own);
  else renderer->sharedMaterials.front() = own;
  return own;
}

float SmoothStep(float t) { return t * t * (3 - 2 * t); }

}  // namespace

void TrafficSpawner::Awake() {
  // A copy of a spawner that has woken carries the original's pool and road: it drives its own.
  cars_.clear();
  road_.clear();
  placement_.clear();
  placed_ = false;
  anyWrecked_ = false;
  checkedRevision_ = 0;
  engine::Engine& e = engine();
  const engine::Settings& s = e.settings();
  const int seed = s.Has("trafficSeed") ? s.GetInt("trafficSeed") : 0;
  seed_ = seed != 0 ? static_cast<std::uint32_t>(seed)
                    : static_cast<std::uint32_t>(e.random().Range(1, std::numeric_limits<int>::max()));
  random_.Seed(seed_);
  const std::string placement = s.Has("trafficPlacement") ? s.GetString("trafficPlacement") : std::string();
  if (!placement.empty()) {
    placed_ = true;
    // The settings check refuses a bad list at start; one set later (a test's world) is logged.
    if (engine::MaybeProblem problem = ParseTrafficPlacement(placement, placement_))
      engine::Log::Error("trafficPlacement " + problem->text + "; no traffic placed");
  }
  if (lanes.size() > kMaxLanes) {
    engine::Log::Error("Traffic has " + std::to_string(lanes.size()) + " lanes; only the first " +
                       std::to_string(kMaxLanes) + " are driven");
    lanes.resize(kMaxLanes);
  }
  deck_.resize(lanes.size());
  for (std::size_t i = 0; i < deck_.size(); ++i) deck_[i] = static_cast<int>(i);
  dealt_ = deck_.size();

  const std::size_t pool = static_cast<std::size_t>(std::max(0, poolSize));
  cars_.reserve(pool);
  road_.reserve(pool);
  std::vector<const engine::GameObject*> templates;
  for (const auto& t : trafficTemplates)
    if (t) templates.push_back(t.Get());
  if (!templates.empty())
    for (std::size_t i = 0; i < pool; ++i) {
      engine::GameObject& copy = e.Instantiate(*templates[i % templates.size()], &transform());
      copy.SetActive(false);
      TrafficCar car;
      car.object = &copy;
      car.leftIndicator = OwnLamp(copy, "indicatorLeft");
      car.rightIndicator = OwnLamp(copy, "indicatorRight");
      cars_.push_back(std::move(car));
    }
  at_.resize(cars_.size());
  transforms_.assign(cars_.size(), nullptr);
  listed_.assign(cars_.size(), 0);
  if (placement_.size() > cars_.size()) {
    engine::Log::Error("trafficPlacement holds " + std::to_string(placement_.size()) + " spots but the pool has " +
                       std::to_string(cars_.size()) + " cars; the rest are dropped");
    placement_.resize(cars_.size());
  }
}

void TrafficSpawner::Start() {
  if (placed_) Begin(0);  // placed cars stand from the first frame, so the intro shows them
}

void TrafficSpawner::Begin(float playerZ) {
  for (TrafficCar& car : cars_) Idle(car);
  road_.clear();
  std::fill(listed_.begin(), listed_.end(), 0);
  anyWrecked_ = false;
  startZ_ = playerZ;
  lastPlayerZ_ = playerZ;
  playerSpeed_ = 0;
  nextSpawnZ_ = playerZ + firstSpawnAheadMetres;
  if (!placed_) return;
  for (std::size_t i = 0; i < placement_.size(); ++i) {
    Place(i, -1, placement_[i].x, placement_[i].z, 0);
    cars_[i].ahead = placement_[i].z > playerZ;
  }
}

float TrafficSpawner::Uniform() { return static_cast<float>(random_.Range(0, 1 << 20)) / static_cast<float>(1 << 20); }

float TrafficSpawner::Direction(int lane) const {
  return oncomingLeftLanes_ && lane >= 0 && lane < static_cast<int>(lanes.size()) && lanes[static_cast<std::size_t>(lane)] < 0
             ? -1.0f
             : 1.0f;
}

int TrafficSpawner::NearestLane(float x) const {
  int best = -1;
  for (std::size_t i = 0; i < lanes.size(); ++i)
    if (best < 0 || std::abs(lanes[i] - x) < std::abs(lanes[static_cast<std::size_t>(best)] - x)) best = static_cast<int>(i);
  return best;
}

std::uint32_t TrafficSpawner::LanesUnder(const Footprint& f) const {
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < lanes.size(); ++i)
    if (std::abs(lanes[i] - f.x) < carHalfExtents.x + f.halfWidth) mask |= 1u << i;
  return mask;
}

void TrafficSpawner::Place(std::size_t index, int lane, float x, float z, float speed) {
  TrafficCar& car = cars_[index];
  engine::GameObject* o = car.object.Get();
  if (!o) return;
  const bool oncoming = speed < 0 || (lane >= 0 && Direction(lane) < 0);
  o->transform().SetPositionAndRotation(
      {x, 0, z}, oncoming ? engine::Quaternion::AngleAxis(180, engine::Vector3::Up()) : engine::Quaternion::Identity());
  o->SetActive(true);
  car.driving = true;
  car.speed = car.cruiseSpeed = speed;
  car.lane = lane;
  car.targetLane = -1;
  car.signalLeft = car.moveProgress = car.indicatorTime = 0;
  car.nextChangeIn = NextChangeDelay();
  car.wrecked = false;
  car.ahead = true;
  car.scored = false;
  ShowIndicators(car);
  at_[index] = {x, 0, z};
  transforms_[index] = &o->transform();
  if (!listed_[index]) {
    listed_[index] = 1;
    road_.push_back({});
    road_.back().car = static_cast<std::uint32_t>(index);
    Refresh(road_.back());
  }
}

void TrafficSpawner::Idle(TrafficCar& car) {
  if (engine::GameObject* o = car.object.Get()) o->SetActive(false);
  car.driving = false;
  car.targetLane = -1;
  ShowIndicators(car);
}

void TrafficSpawner::Wreck(TrafficCar& car) {
  anyWrecked_ = true;
  car.wrecked = true;
  car.speed = car.cruiseSpeed = 0;
}

int TrafficSpawner::DrivingCount() const {
  return static_cast<int>(std::count_if(cars_.begin(), cars_.end(), [](const TrafficCar& c) { return c.driving; }));
}

float TrafficSpawner::NextChangeDelay() { return rules.laneChangeEverySeconds * (0.5f + Uniform()); }

void TrafficSpawner::SortAlongRoad(bool directionsChanged) {
  // The slots keep in step with their cars as they move. The cars themselves are read back only when
  // something off that path may have changed them: an object gone (only ever with a new hierarchy
  // revision since the last step), a wreck the race shoves (it never drives again), a lane that
  // turned round.
  const bool recheck = engine().HierarchyRevision() != checkedRevision_;
  const bool readCars = recheck || anyWrecked_ || directionsChanged;
  std::size_t kept = 0;
  for (std::size_t k = 0; k < road_.size(); ++k) {
    const std::uint32_t i = road_[k].car;
    if (i == kGone) continue;
    if (readCars) {
      TrafficCar& car = cars_[i];
      if (recheck) {
        engine::GameObject* o = car.driving ? car.object.Get() : nullptr;
        transforms_[i] = o ? &o->transform() : nullptr;
        car.driving = o != nullptr;
      }
      if (!car.driving) {
        listed_[i] = 0;
        continue;
      }
      if (car.wrecked) at_[i] = transforms_[i]->position();  // the race shoves it
      Refresh(road_[k]);
    }
    road_[kept++] = road_[k];
  }
  road_.resize(kept);
  // Insertion sort: the order changes by a swap or two a frame, so this is linear in practice.
  for (std::size_t k = 1; k < road_.size(); ++k) {
    if (road_[k - 1].z <= road_[k].z) continue;
    const RoadSlot slot = road_[k];
    std::size_t j = k;
    for (; j > 0 && road_[j - 1].z > slot.z; --j) road_[j] = road_[j - 1];
    road_[j] = slot;
  }
}

void TrafficSpawner::Drive(const Footprint& player, float cameraZ, float dt) {
  if (dt > 0) playerSpeed_ = (player.z - lastPlayerZ_) / dt;
  lastPlayerZ_ = player.z;
  if (placed_) {  // standing test cars: only recycling
    for (TrafficCar& car : cars_)
      if (car.driving && (!car.object || car.object->transform().position().z < cameraZ - recycleBehindMetres)) Idle(car);
    return;
  }
  bool turned = false;
  for (std::size_t l = 0; l < laneDirection_.size(); ++l) {
    const float direction = Direction(static_cast<int>(l));
    turned |= direction != laneDirection_[l];
    laneDirection_[l] = direction;
  }
  SortAlongRoad(turned);
  const std::uint32_t playerLanes = LanesUnder(player);
  // The cars are this object's children. Unrotated and unscaled at the root (as the highway
  // builds it), a child's local position is its world position less this object's: the same value
  // the general SetPosition computes, without its inverse rotation and divisions per car.
  const engine::Transform& self = transform();
  const bool plainParent = !self.parent() && self.localRotation == engine::Quaternion::Identity() &&
                           self.localScale == engine::Vector3::One();
  const Settling settling{cameraZ - recycleBehindMetres, player.z + 2 * spawnAheadMetres, plainParent ? &self : nullptr};
  // Each direction front to back, so a car's leader has already moved this frame. A car settles
  // (recycled, or its transform written) as soon as it has moved: the others read only its slot,
  // which stays as it moved until the next frame.
  for (std::size_t k = road_.size(); k-- > 0;)
    if (road_[k].direction > 0) {
      DriveOne(k, player, playerLanes, dt);
      Settle(k, settling);
    }
  for (std::size_t k = 0; k < road_.size(); ++k)
    if (road_[k].direction < 0) {
      DriveOne(k, player, playerLanes, dt);
      Settle(k, settling);
    }
  if (!lanes.empty()) Spawn(player.z);
  checkedRevision_ = engine().HierarchyRevision();
}

void TrafficSpawner::Settle(std::size_t k, const Settling& settling) {
  const std::uint32_t i = road_[k].car;
  const engine::Vector3& at = at_[i];
  if (at.z < settling.recycleBelowZ || at.z > settling.recycleAboveZ) {
    Idle(cars_[i]);
    // Off the road from now: the slot keeps where the car was for the rest of this step (the
    // others saw it there as they moved) but no longer names it, and the next step drops it.
    road_[k].car = kGone;
    listed_[i] = 0;
    return;
  }
  engine::Transform& t = *transforms_[i];  // alive: see SortAlongRoad
  if (settling.plainParent && t.parent() == settling.plainParent) t.localPosition = at - settling.plainParent->localPosition;
  else t.SetPosition(at);
}

void TrafficSpawner::DriveOne(std::size_t k, const Footprint& player, std::uint32_t playerLanes, float dt) {
  const std::uint32_t i = road_[k].car;
  TrafficCar& car = cars_[i];
  if (!car.driving || car.wrecked) return;
  engine::Vector3& p = at_[i];
  const float dir = road_[k].direction;
  const float length = 2 * carHalfExtents.z;
  const float lookAhead = rules.followGapMetres + length;
  const std::uint32_t mine = road_[k].lanes;  // as the frame began: only this car changes its lanes

  // The nearest car ahead in a lane this one uses (every car on the road drives while they move).
  bool hasLeader = false;
  float leaderZ = 0, gap = std::numeric_limits<float>::infinity(), leaderSpeed = 0;
  const std::ptrdiff_t step = dir > 0 ? 1 : -1, cars = static_cast<std::ptrdiff_t>(road_.size());
  for (std::ptrdiff_t j = static_cast<std::ptrdiff_t>(k) + step; j >= 0 && j < cars; j += step) {
    const RoadSlot& other = road_[static_cast<std::size_t>(j)];
    const float along = (other.z - p.z) * dir;
    if (along > lookAhead) break;
    if (along < 0 || !(other.lanes & mine)) continue;
    hasLeader = true;
    leaderZ = other.z;
    gap = along - length;
    leaderSpeed = other.speed * dir;
    break;
  }
  // The player, for traffic going its way.
  if (dir > 0 && (playerLanes & mine)) {
    const float along = player.z - p.z;
    const float playerGap = along - carHalfExtents.z - player.halfLength;
    if (along > 0 && playerGap < gap) {
      gap = playerGap;
      leaderSpeed = playerSpeed_;
    }
  }

  float want = std::abs(car.cruiseSpeed);
  bool heldUp = false;
  if (gap < rules.followGapMetres) {
    const float allowed = std::max(0.0f, leaderSpeed) + std::max(0.0f, gap - rules.minimumBumperGapMetres) * kClosingRate;
    if (allowed < want) {
      want = allowed;
      heldUp = true;
    }
  }
  car.speed = dir * want;
  RoadSlot& slot = road_[k];
  if (car.lane >= 0) {  // most cars, most frames: in their lane, counting down to the next try
    if (car.targetLane >= 0) {
      ChangeLane(k, player, dt);
      slot.lanes = car.LaneMask();
    } else if ((car.nextChangeIn -= heldUp ? 3 * dt : dt) <= 0) {
      TryLaneChange(k, player);
      slot.lanes = car.LaneMask();
    }
  }
  p.z += car.speed * dt;
  if (hasLeader && (leaderZ - p.z) * dir < length) p.z = leaderZ - dir * length;  // never through it
  if (car.targetLane >= 0 || car.leftLit || car.rightLit) ShowIndicators(car);
  slot.z = p.z;
  slot.speed = car.speed;
}

void TrafficSpawner::ChangeLane(std::size_t k, const Footprint& player, float dt) {
  const std::uint32_t i = road_[k].car;
  TrafficCar& car = cars_[i];
  car.indicatorTime += dt;
  if (car.signalLeft > 0) {
    car.signalLeft -= dt;
    if (car.signalLeft <= 0 && !LaneClear(k, car.targetLane, player)) {
      car.targetLane = -1;  // the gap closed while it signalled
      car.signalLeft = 0;
      car.nextChangeIn = NextChangeDelay() / 2;
    }
    return;
  }
  const float from = lanes[static_cast<std::size_t>(car.lane)], to = lanes[static_cast<std::size_t>(car.targetLane)];
  car.moveProgress = rules.laneChangeSeconds > 0 ? std::min(1.0f, car.moveProgress + dt / rules.laneChangeSeconds) : 1.0f;
  at_[i].x = from + (to - from) * SmoothStep(car.moveProgress);
  if (car.moveProgress >= 1) {
    car.lane = car.targetLane;
    car.targetLane = -1;
    car.moveProgress = 0;
    at_[i].x = to;
    car.nextChangeIn = NextChangeDelay();
  }
}

void TrafficSpawner::TryLaneChange(std::size_t k, const Footprint& player) {
  TrafficCar& car = cars_[road_[k].car];
  car.nextChangeIn = NextChangeDelay() / 2;  // retried sooner when no side is clear
  const int first = Uniform() < 0.5f ? -1 : 1;
  for (const int side : {first, -first}) {
    const int to = car.lane + side;
    if (to < 0 || to >= static_cast<int>(lanes.size()) || LaneDirection(to) != LaneDirection(car.lane)) continue;
    if (!LaneClear(k, to, player)) continue;
    car.targetLane = to;
    car.signalLeft = std::max(rules.indicatorSeconds, 1e-4f);
    car.indicatorTime = 0;
    return;
  }
}

bool TrafficSpawner::LaneClear(std::size_t k, int lane, const Footprint& player) const {
  const std::uint32_t i = road_[k].car;
  const TrafficCar& car = cars_[i];
  const float z = at_[i].z;
  const float dir = LaneDirection(car.lane);
  const float mySpeed = car.speed * dir;
  const float length = 2 * carHalfExtents.z;
  // A gap is clear when no car is in it now, nor will be by the time the move is over.
  const float moveSeconds = std::max(0.0f, car.signalLeft) + rules.laneChangeSeconds;
  auto blocks = [&](float otherZ, float otherSpeed, float otherLength) {
    const float along = (otherZ - z) * dir;
    const float closing = otherSpeed * dir - mySpeed;  // > 0: it gains on this car
    const float room = (length + otherLength) / 2;
    const float ahead = rules.clearAheadMetres + room + std::max(0.0f, -closing) * moveSeconds;
    const float behind = rules.clearBehindMetres + room + std::max(0.0f, closing) * moveSeconds;
    return along < ahead && along > -behind;
  };
  const float reach = rules.clearBehindMetres + rules.clearAheadMetres + 2 * length + 60 * moveSeconds;
  const std::uint32_t bit = 1u << lane;
  for (std::size_t j = k + 1; j < road_.size() && road_[j].z - z <= reach; ++j) {
    const RoadSlot& other = road_[j];
    if ((other.lanes & bit) && blocks(other.z, other.speed, length)) return false;
  }
  for (std::size_t j = k; j-- > 0 && z - road_[j].z <= reach;) {
    const RoadSlot& other = road_[j];
    if ((other.lanes & bit) && blocks(other.z, other.speed, length)) return false;
  }
  // The player anywhere across the way from this lane to the target one.
  const float from = lanes[static_cast<std::size_t>(car.lane)], to = lanes[static_cast<std::size_t>(lane)];
  const bool across = player.x + player.halfWidth > std::min(from, to) - carHalfExtents.x &&
                      player.x - player.halfWidth < std::max(from, to) + carHalfExtents.x;
  return !(across && blocks(player.z, playerSpeed_, 2 * player.halfLength));
}

int TrafficSpawner::DealLane() {
  if (dealt_ >= deck_.size()) {
    for (std::size_t n = deck_.size(); n > 1; --n)
      std::swap(deck_[n - 1], deck_[static_cast<std::size_t>(random_.Range(0, static_cast<int>(n)))]);
    dealt_ = 0;
  }
  return deck_[dealt_++];
}

bool TrafficSpawner::SpotFree(int lane, float z) const {
  const float room = 2 * carHalfExtents.z + rules.followGapMetres;
  const std::uint32_t bit = 1u << lane;
  for (const RoadSlot& slot : road_) {  // after this frame's moves: read from the cars themselves
    if (slot.car == kGone) continue;
    const TrafficCar& car = cars_[slot.car];
    if (car.driving && (car.LaneMask() & bit) && std::abs(at_[slot.car].z - z) < room) return false;
  }
  return true;
}

void TrafficSpawner::Spawn(float playerZ) {
  while (nextSpawnZ_ < playerZ + spawnAheadMetres) {
    auto idle = std::find_if(cars_.begin(), cars_.end(), [](const TrafficCar& c) { return !c.driving && c.object; });
    if (idle == cars_.end()) return;
    for (std::size_t tries = 0; tries < lanes.size(); ++tries) {
      const int lane = DealLane();
      if (!SpotFree(lane, nextSpawnZ_)) continue;
      const float cruise = (rules.minimumSpeedKmh + (rules.maximumSpeedKmh - rules.minimumSpeedKmh) * Uniform()) / 3.6f;
      Place(static_cast<std::size_t>(idle - cars_.begin()), lane, lanes[static_cast<std::size_t>(lane)], nextSpawnZ_,
            Direction(lane) * cruise);
      break;
    }
    const float ramp =
        rules.densityRampMetres > 0 ? std::clamp((playerZ - startZ_) / rules.densityRampMetres, 0.0f, 1.0f) : 1.0f;
    const float gap = rules.startGapMetres + (rules.minimumGapMetres - rules.startGapMetres) * ramp;
    nextSpawnZ_ += std::max(1.0f, gap * (0.75f + 0.5f * Uniform()));
  }
}

void TrafficSpawner::ShowIndicators(TrafficCar& car) {
  if (car.targetLane < 0 && !car.leftLit && !car.rightLit) return;  // dark and staying dark: most cars, most frames
  bool left = false, right = false;
  if (car.driving && car.targetLane >= 0 && car.lane >= 0) {
    const float blink = std::max(0.01f, rules.indicatorBlinkSeconds);
    const bool lit = static_cast<long>(car.indicatorTime / blink) % 2 == 0;
    // Positive: towards the car's own right (+x for a car facing +z).
    const float toward = (lanes[static_cast<std::size_t>(car.targetLane)] - lanes[static_cast<std::size_t>(car.lane)]) *
                         Direction(car.lane);
    left = lit && toward < 0;
    right = lit && toward > 0;
  }
  if (left != car.leftLit) {
    car.leftLit = left;
    if (car.leftIndicator) car.leftIndicator->SetColor(kEmissionColor, left ? indicatorColor : engine::Color::Black());
  }
  if (right != car.rightLit) {
    car.rightLit = right;
    if (car.rightIndicator) car.rightIndicator->SetColor(kEmissionColor, right ? indicatorColor : engine::Color::Black());
  }
}

void TrafficSpawner::VisitRefs(engine::RefVisitor& v) {
  for (auto& t : trafficTemplates) v(t);
  for (TrafficCar& c : cars_) v(c.object);
}

}  // namespace racing
