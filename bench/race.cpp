// Cost of a race frame on the highway.
//
// BM_RaceFrame/<traffic cars>: the day highway in time attack after the intro, the race running:
// the given number of traffic cars (10, 30, 100, 300: the pool made that size) driving the lanes,
// following and changing lanes (spawn gaps and reach set so that all of them are out, with room
// for lane changes), their recycling, the crash and near-miss checks against each, the score,
// speed and time-left texts; the car has NOS, held for two seconds in every six, so the meter
// drains and refills. The time-attack clock is the real one: it counts
// down every frame and each checkpoint adds time (the bonus raised so that the run never runs
// out); the speed changes all the time (gas held, brake pressed for one second in four), so the
// speed text changes too. The player drives beside the traffic's lanes, so it never crashes.
// Engine frames alternate in blocks with the same scene's work called directly
// (support/direct_frame.h), in the same run. Reports time and heap allocations per warm engine
// frame ("allocs_per_frame", target 0), the direct frame and the ratio.
//
// BM_RaceCostPerCar: the cost of one more traffic car, the slope of the least-squares line through
// the engine frame's time at 10, 30, 100 and 300 cars. The counts take turns, one block of frames
// each (the brake and NOS cycles whole) in every round, each race built afresh, and each count's
// time is the median of its rounds: a slow spell of the shared machine falls on every count alike
// instead of on whichever count happened to run in it, and one stray point cannot tilt the line as
// it would a difference of two runs. The time is the thread's CPU time, so a block the scheduler
// interrupted does not count the time it waited.
//
// Goal (the summary table, support/goal.h): the race frame with 30 traffic cars <= 30 us; the cost
// of one more traffic car (the slope from 10 to 300 cars) <= 50 ns; the highway frame without the
// race is bench_highway's.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "support/direct_frame.h"
#include "support/goal.h"
#include "support/paired_timing.h"

namespace {

using bench_support::allocations;
constexpr float kFrame = 1 / 60.f;
constexpr int kIntroFrames = 5 * 60 + 10;

struct Summary {
  double raceNs = 0, raceAllocs = 0, directNs = 0;
  int driving = 0;
  double perCarNs = 0;     // the slope from kFewCars to kManyCars
  double laneChanges = 0;  // cars signalling or moving across, on average, at kManyCars
} summary;

constexpr int kPool = 30;  // the highway's traffic pool
constexpr int kFewCars = 10, kManyCars = 300;
constexpr std::array kCarCounts{kFewCars, kPool, 100, kManyCars};
// Spawn gap and reach per car: about 40 m a car in each of the four lanes, room to change lanes.
constexpr float kGapMetres = 10;

// The day highway in time attack with `traffic` cars, past the intro with gas held.
struct Race {
  // The store's folder is this process's own: the test suite runs this program beside other
  // checkouts' suites, which would otherwise remove the folder under it.
  explicit Race(int trafficCars)
      : dir(std::filesystem::temp_directory_path() / ("nightlane-bench-race-" + std::to_string(::getpid()))),
        e(content::DefaultSettings()) {
    std::filesystem::remove_all(dir);
    prefs = std::make_unique<store::PrefsStore>(dir);
    store::Prefs::Attach(prefs.get());
    store::Prefs::SetInt("SelectedModeIndex", 2);
    store::Prefs::SetFlag("StreetHatch (Clone)NOS", true);
    content::CreateCarCatalogue(e);
    {
      engine::Engine::BuildScope build(e);  // the pool is made when the spawner wakes, after this
      content::BuildHighwayScene(e, 0);
      traffic = e.FindObjectOfType<racing::TrafficSpawner>();
      traffic->poolSize = trafficCars;
      traffic->rules.startGapMetres = traffic->rules.minimumGapMetres = kGapMetres;
      traffic->spawnAheadMetres = 100 + kGapMetres * static_cast<float>(trafficCars);
    }
    e.Tick(kFrame);
    race = e.FindObjectOfType<racing::RaceHandler>();
    race->rules.checkpointBonusSeconds = 120;  // more than a checkpoint takes even while braking
    for (int i = 0; i < kIntroFrames; ++i) e.Tick(kFrame);
    // Beside the lanes: every check runs, none hits.
    engine::Transform& car = Player().transform();
    car.SetPosition({traffic->lanes.back() + 12, car.position().y, car.position().z});
    ui::SendPointerDown(*e.Find("GAS"));
    for (int i = 0; i < 60 * 20; ++i) Frame();
  }
  ~Race() {
    store::Prefs::Detach();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
  racing::PlayerVehicleHandler& Player() const { return *e.FindObjectOfType<racing::PlayerVehicleHandler>(); }
  // One engine frame; the brake goes down for one second in every four, NOS for two in every six.
  void Frame() {
    if (frame % 240 == 180) ui::SendPointerDown(*e.Find("BRAKE"));
    if (frame % 240 == 0) ui::SendPointerUp(*e.Find("BRAKE"));
    if (frame % 360 == 0) ui::SendPointerDown(*e.Find("NOS"));
    if (frame % 360 == 120) ui::SendPointerUp(*e.Find("NOS"));
    ++frame;
    e.Tick(kFrame);
  }

  // The race's narration goes nowhere: a captured log would store (allocate) its lines.
  struct QuietLog {
    QuietLog() : previous(engine::Log::SetSink([](engine::LogLevel, std::string_view) {})) {}
    ~QuietLog() { engine::Log::SetSink(previous); }
    engine::LogSink previous;
  } quiet;
  std::filesystem::path dir;
  std::unique_ptr<store::PrefsStore> prefs;
  engine::Engine e;
  racing::RaceHandler* race = nullptr;
  racing::TrafficSpawner* traffic = nullptr;
  long frame = 0;
};

void BM_RaceFrame(benchmark::State& state) {
  constexpr int kBlock = 8;  // frames per timed block, each side
  using Clock = std::chrono::steady_clock;
  const int cars = static_cast<int>(state.range(0));
  Race r(cars);
  if (r.race->state() != racing::RaceHandler::State::Racing || r.traffic->DrivingCount() != cars) {
    state.SkipWithError("the race is not running with all its traffic cars");
    return;
  }
  bench_support::DirectFrame direct(r.e);
  const float startZ = r.Player().transform().position().z;
  const float startClock = r.race->TimeLeft();
  long long allocs = 0;
  Clock::duration engineTime{}, directTime{};
  long long changing = 0;
  for (auto _ : state) {
    const long long before = allocations.load();
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) r.Frame();
    auto t1 = Clock::now();
    allocs += allocations.load() - before;
    for (const racing::TrafficCar& car : r.traffic->Cars()) changing += car.ChangingLane();
    for (int i = 0; i < kBlock; ++i) direct.Run(kFrame);
    auto t2 = Clock::now();
    engineTime += t1 - t0;
    directTime += t2 - t1;
  }
  if (!(r.Player().transform().position().z > startZ)) state.SkipWithError("the car did not move");
  if (r.race->state() != racing::RaceHandler::State::Racing) state.SkipWithError("the race ended while measured");
  if (r.race->TimeLeft() == startClock) state.SkipWithError("the time-attack clock stood still");
  if (r.race->Nitrous() < 0) state.SkipWithError("the car has no NOS");
  const double frames = kBlock * static_cast<double>(state.iterations());
  const double ns = std::chrono::duration<double, std::nano>(engineTime).count() / frames;
  const double directNs = std::chrono::duration<double, std::nano>(directTime).count() / frames;
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / frames);
  state.counters["direct_us"] = directNs / 1000;
  state.counters["x_direct"] = ns / directNs;
  state.counters["traffic"] = r.traffic->DrivingCount();
  const double changingLanes = static_cast<double>(changing) / static_cast<double>(state.iterations());
  state.counters["changing_lanes"] = changingLanes;
  if (cars == kPool) {
    summary.raceNs = ns;
    summary.raceAllocs = static_cast<double>(allocs) / frames;
    summary.directNs = directNs;
    summary.driving = r.traffic->DrivingCount();
    bench_support::ReportGoal(state, "race frame (30 traffic cars, time attack), us", ns / 1000, 30);
  }
  if (cars == kManyCars) summary.laneChanges = changingLanes;
}
BENCHMARK(BM_RaceFrame)
    ->ArgName("traffic")
    ->Arg(kCarCounts[0])
    ->Arg(kCarCounts[1])
    ->Arg(kCarCounts[2])
    ->Arg(kCarCounts[3])
    ->Unit(benchmark::kMicrosecond);

// This thread's CPU time: a block of frames that the scheduler interrupts (the machine is shared,
// often with more runnable threads than cores) counts only the time it ran.
double ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

void BM_RaceCostPerCar(benchmark::State& state) {
  constexpr int kRounds = 9;
  constexpr int kFrames = 720;  // three brake cycles, two NOS cycles
  std::array<std::vector<double>, kCarCounts.size()> frameNs;  // by count, one per round
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round)
      for (std::size_t c = 0; c < kCarCounts.size(); ++c) {
        Race r(kCarCounts[c]);
        if (r.race->state() != racing::RaceHandler::State::Racing || r.traffic->DrivingCount() != kCarCounts[c]) {
          state.SkipWithError("the race is not running with all its traffic cars");
          return;
        }
        const double t0 = ThreadCpuNs();
        for (int i = 0; i < kFrames; ++i) r.Frame();
        frameNs[c].push_back((ThreadCpuNs() - t0) / kFrames);
      }
  }
  // Least squares through (cars, median frame ns).
  double meanX = 0, meanY = 0;
  std::array<double, kCarCounts.size()> y{};
  for (std::size_t c = 0; c < kCarCounts.size(); ++c) {
    y[c] = bench_support::Median(frameNs[c]);
    meanX += kCarCounts[c];
    meanY += y[c];
    state.counters["us_" + std::to_string(kCarCounts[c])] = y[c] / 1000;
  }
  meanX /= kCarCounts.size();
  meanY /= kCarCounts.size();
  double sxy = 0, sxx = 0;
  for (std::size_t c = 0; c < kCarCounts.size(); ++c) {
    sxy += (kCarCounts[c] - meanX) * (y[c] - meanY);
    sxx += (kCarCounts[c] - meanX) * (kCarCounts[c] - meanX);
  }
  summary.perCarNs = sxy / sxx;
  state.counters["ns_per_car"] = summary.perCarNs;
  bench_support::ReportGoal(state, "race frame, cost per traffic car (10 to 300 cars), ns", summary.perCarNs, 50);
}
BENCHMARK(BM_RaceCostPerCar)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (summary.raceNs > 0)
    std::printf("race frame (%d traffic cars): %.2f us/frame (goal <= 30), %.3f allocs/frame (goal 0), %.2fx the same "
                "calls made directly (%.2f us)\n",
                summary.driving, summary.raceNs / 1000, summary.raceAllocs, summary.raceNs / summary.directNs,
                summary.directNs / 1000);
  if (summary.perCarNs != 0)
    std::printf("cost per traffic car (%d to %d cars): %.1f ns (goal <= 50), %.1f cars changing lanes at a time\n",
                kFewCars, kManyCars, summary.perCarNs, summary.laneChanges);
  return 0;
}
