#include "platform/racing/traffic_spawner.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace racing {

namespace {

// "x:z,x:z" → spots; false when malformed.
template <class Spot>
bool ParsePlacement(const std::string& text, std::vector<Spot>& out) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    float x = 0, z = 0;
    auto [afterX, ex] = std::from_chars(p, end, x);
    if (ex != std::errc() || afterX == end || *afterX != ':') return false;
    auto [afterZ, ez] = std::from_chars(afterX + 1, end, z);
    if (ez != std::errc()) return false;
    out.push_back({x, z});
    p = afterZ;
    if (p == end) break;
    if (*p != ',' || p + 1 == end) return false;
    ++p;
  }
  return !out.empty();
}

}  // namespace

void TrafficSpawner::Awake() {
  engine::Engine& e = engine();
  const engine::Settings& s = e.settings();
  const int seed = s.Has("trafficSeed") ? s.GetInt("trafficSeed") : 0;
  seed_ = seed != 0 ? static_cast<std::uint32_t>(seed)
                    : static_cast<std::uint32_t>(e.random().Range(1, std::numeric_limits<int>::max()));
  random_.Seed(seed_);
  const std::string placement = s.Has("trafficPlacement") ? s.GetString("trafficPlacement") : std::string();
  if (!placement.empty()) {
    placed_ = true;
    if (!ParsePlacement(placement, placement_)) {
      engine::Log::Error("trafficPlacement \"" + placement + "\" is not a list of x:z spots (e.g. 0:300,3.4:450); no traffic placed");
      placement_.clear();
    }
  }

  cars_.reserve(static_cast<std::size_t>(std::max(0, poolSize)));
  std::vector<const engine::GameObject*> templates;
  for (const auto& t : trafficTemplates)
    if (t) templates.push_back(t.Get());
  if (templates.empty()) return;
  for (int i = 0; i < poolSize; ++i) {
    engine::GameObject& copy = e.Instantiate(*templates[static_cast<std::size_t>(i) % templates.size()], &transform());
    copy.SetActive(false);
    cars_.push_back({&copy});
  }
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
  startZ_ = playerZ;
  nextSpawnZ_ = playerZ + firstSpawnAheadMetres;
  if (!placed_) return;
  for (std::size_t i = 0; i < placement_.size(); ++i) {
    Place(cars_[i], placement_[i].x, placement_[i].z, 0);
    cars_[i].ahead = placement_[i].z > playerZ;
  }
}

float TrafficSpawner::Uniform() { return static_cast<float>(random_.Range(0, 1 << 20)) / static_cast<float>(1 << 20); }

void TrafficSpawner::Place(TrafficCar& car, float x, float z, float speed) {
  engine::GameObject* o = car.object.Get();
  if (!o) return;
  o->transform().SetPosition({x, 0, z});
  o->SetActive(true);
  car.driving = true;
  car.speed = speed;
  car.ahead = true;
  car.scored = false;
}

void TrafficSpawner::Idle(TrafficCar& car) {
  if (engine::GameObject* o = car.object.Get()) o->SetActive(false);
  car.driving = false;
}

int TrafficSpawner::DrivingCount() const {
  return static_cast<int>(std::count_if(cars_.begin(), cars_.end(), [](const TrafficCar& c) { return c.driving; }));
}

void TrafficSpawner::Drive(float playerZ, float cameraZ, float dt) {
  const float farAhead = playerZ + 2 * spawnAheadMetres;
  for (TrafficCar& car : cars_) {
    if (!car.driving) continue;
    engine::GameObject* o = car.object.Get();
    if (!o) {
      car.driving = false;
      continue;
    }
    engine::Vector3 p = o->transform().position();
    p.z += car.speed * dt;
    if (p.z < cameraZ - recycleBehindMetres || (!placed_ && p.z > farAhead)) {
      Idle(car);
      continue;
    }
    o->transform().SetPosition(p);
  }
  if (placed_ || lanes.empty()) return;
  while (nextSpawnZ_ < playerZ + spawnAheadMetres) {
    auto idle = std::find_if(cars_.begin(), cars_.end(), [](const TrafficCar& c) { return !c.driving && c.object; });
    if (idle == cars_.end()) return;
    const float x = lanes[static_cast<std::size_t>(random_.Range(0, static_cast<int>(lanes.size())))];
    float speed = (minimumSpeedKmh + (maximumSpeedKmh - minimumSpeedKmh) * Uniform()) / 3.6f;
    if (oncomingLeftLanes_ && x < 0) speed = -speed;
    Place(*idle, x, nextSpawnZ_, speed);
    const float ramp = densityRampMetres > 0 ? std::clamp((playerZ - startZ_) / densityRampMetres, 0.0f, 1.0f) : 1.0f;
    const float gap = startGapMetres + (minimumGapMetres - startGapMetres) * ramp;
    nextSpawnZ_ += std::max(1.0f, gap * (0.75f + 0.5f * Uniform()));
  }
}

void TrafficSpawner::VisitRefs(engine::RefVisitor& v) {
  for (auto& t : trafficTemplates) v(t);
  for (TrafficCar& c : cars_) v(c.object);
}

}  // namespace racing
