// Cost of a race frame on the highway.
//
// BM_HighwayFrameWithoutRace: the day highway after the intro with gas held (road pool, touch
// buttons, brake lights, camera brain, HUD, probe), its race handler and traffic switched off: the
// baseline.
// BM_RaceFrame: the same highway with the race running on top: 30 traffic cars driving (the gaps
// made dense enough that the pool of 30 is always out), their recycling, the crash and near-miss
// checks against each, the score, speed and time-left texts (time attack). The player keeps to
// the middle of the road, between the lanes, so the run never ends. Reports time and heap
// allocations per warm frame ("allocs_per_frame", target 0), and the race frame as a ratio to the
// baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "content/default_settings.h"
#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/racing/player_vehicle_handler.h"
#include "platform/racing/race_handler.h"
#include "platform/racing/traffic_spawner.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/pointer_events.h"
#include "support/alloc_counter.h"

namespace {

using bench_support::allocations;
constexpr float kFrame = 1 / 60.f;
constexpr int kIntroFrames = 5 * 60 + 10;

struct Summary {
  double highwayNs = 0, highwayAllocs = 0, raceNs = 0, raceAllocs = 0;
  int driving = 0;
} summary;

// The day highway in time attack, past the intro with gas held.
struct Race {
  explicit Race(bool withRace) : dir(std::filesystem::temp_directory_path() / "nightlane-bench-race"), e(content::DefaultSettings()) {
    std::filesystem::remove_all(dir);
    prefs = std::make_unique<store::PrefsStore>(dir);
    store::Prefs::Attach(prefs.get());
    store::Prefs::SetInt("SelectedModeIndex", 2);
    content::CreateCarCatalogue(e);
    content::BuildHighwayScene(e, 0);
    e.Tick(kFrame);
    race = e.FindObjectOfType<racing::RaceHandler>();
    traffic = e.FindObjectOfType<racing::TrafficSpawner>();
    traffic->rules.startGapMetres = traffic->rules.minimumGapMetres = 6;
    race->rules.timeAttackStartSeconds = 1e9f;
    if (!withRace) {
      race->gameObject().SetActive(false);
      traffic->gameObject().SetActive(false);
    }
    for (int i = 0; i < kIntroFrames; ++i) e.Tick(kFrame);
    ui::SendPointerDown(*e.Find("GAS"));
    for (int i = 0; i < 60 * 20; ++i) e.Tick(kFrame);
  }
  ~Race() {
    store::Prefs::Detach();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
  float CarZ() const { return e.FindObjectOfType<racing::PlayerVehicleHandler>()->transform().position().z; }

  engine::LogCapture quiet;
  std::filesystem::path dir;
  std::unique_ptr<store::PrefsStore> prefs;
  engine::Engine e;
  racing::RaceHandler* race = nullptr;
  racing::TrafficSpawner* traffic = nullptr;
};

void Measure(benchmark::State& state, Race& r, double& ns, double& allocsPerFrame) {
  const float startZ = r.CarZ();
  const long long before = allocations.load();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) r.e.Tick(kFrame);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const long long allocs = allocations.load() - before;
  if (!(r.CarZ() > startZ)) state.SkipWithError("the car did not move");
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / frames);
  ns = std::chrono::duration<double, std::nano>(elapsed).count() / frames;
  allocsPerFrame = static_cast<double>(allocs) / frames;
}

void BM_HighwayFrameWithoutRace(benchmark::State& state) {
  Race r(false);
  Measure(state, r, summary.highwayNs, summary.highwayAllocs);
}
BENCHMARK(BM_HighwayFrameWithoutRace)->Unit(benchmark::kMicrosecond);

void BM_RaceFrame(benchmark::State& state) {
  Race r(true);
  if (r.race->state() != racing::RaceHandler::State::Racing || r.traffic->DrivingCount() != 30) {
    state.SkipWithError("the race is not running with 30 traffic cars");
    return;
  }
  Measure(state, r, summary.raceNs, summary.raceAllocs);
  summary.driving = r.traffic->DrivingCount();
  if (r.race->state() != racing::RaceHandler::State::Racing) state.SkipWithError("the race ended while measured");
  state.counters["traffic"] = summary.driving;
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (summary.raceNs > 0) {
    std::printf("race frame (%d traffic cars): %.2f us/frame (goal <= 30), %.3f allocs/frame (goal 0)", summary.driving,
                summary.raceNs / 1000, summary.raceAllocs);
    if (summary.highwayNs > 0)
      std::printf(", %.2fx the highway frame without the race (%.2f us, %.3f allocs/frame)", summary.raceNs / summary.highwayNs,
                  summary.highwayNs / 1000, summary.highwayAllocs);
    std::printf("\n");
  }
  return 0;
}
