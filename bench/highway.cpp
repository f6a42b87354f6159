// Cost of one highway frame and of building the highway scene.
//
// BM_HighwayFrame: the day highway as the game builds it (road pool of 20 copies, six touch
// buttons ramping and raising OnInputAction every frame, the brake-light listener on the player
// car, the camera brain with the intro camera's noise, the HUD, the probe following the road;
// the race and its traffic switched off), after the intro, with gas held so copies keep leapfrogging. Engine frames alternate in blocks
// with the same scene's work called directly (support/direct_frame.h: every Update, the tweens,
// every LateUpdate, without the frame loop), in the same run. Reports time and heap allocations per
// warm engine frame ("allocs_per_frame", target 0), the direct frame and the ratio.
// Goal (the summary table, support/goal.h): the highway frame <= 20 us.
// BM_HighwayFoldIn: the one second after the intro, when the HUD's fold-in tweens also run.
// BM_BuildHighway: building the scene (its objects, the road measured and pooled) and its first
// frame, with the allocations that takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "cameras/gameplay_cam_controller.h"
#include "content/default_settings.h"
#include "content/scenes.h"
#include "highway/road_pooling.h"
#include "highway/ui_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/racing/player_vehicle_handler.h"
#include "platform/racing/race_handler.h"
#include "platform/racing/traffic_spawner.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/pointer_events.h"
#include "support/alloc_counter.h"
#include "support/direct_frame.h"
#include "support/goal.h"

namespace {

using bench_support::allocations;
constexpr float kFrame = 1 / 60.f;
constexpr int kIntroFrames = 5 * 60 + 10;

struct Summary {
  double frameNs = 0, frameAllocs = 0, directNs = 0, foldNs = 0, foldAllocs = 0, buildUs = 0, buildAllocs = 0;
  std::size_t liveTweens = 0;
} summary;

// The built day highway with its log silenced, run for the given frames (by default past the intro).
struct Highway {
  explicit Highway(int frames = kIntroFrames) : engine(content::DefaultSettings()) {
    content::CreateCarCatalogue(engine);
    content::BuildHighwayScene(engine, 0);
    // The highway without the race (bench_race measures that): no traffic to crash into.
    engine.FindObjectOfType<racing::RaceHandler>()->gameObject().SetActive(false);
    engine.FindObjectOfType<racing::TrafficSpawner>()->gameObject().SetActive(false);
    for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
  }
  void Press(const char* button) { ui::SendPointerDown(*engine.Find(button)); }
  bool Check() const {
    const auto* pool = engine.FindObjectOfType<RoadPooling>();
    return pool && pool->roads.size() == 20 && engine.FindObjectOfType<racing::PlayerVehicleHandler>() != nullptr &&
           engine.Find("introCutSceneDirector") == nullptr;
  }
  engine::LogCapture quiet;
  engine::Engine engine;
};

void BM_HighwayFrame(benchmark::State& state) {
  constexpr int kBlock = 8;  // frames per timed block, each side
  using Clock = std::chrono::steady_clock;
  Highway h;
  h.Press("GAS");
  for (int i = 0; i < 60 * 30; ++i) h.engine.Tick(kFrame);  // warm
  if (!h.Check()) {
    state.SkipWithError("the highway is not running what it should");
    return;
  }
  bench_support::DirectFrame direct(h.engine);
  const float startZ = h.engine.FindObjectOfType<racing::PlayerVehicleHandler>()->transform().position().z;
  long long allocs = 0;
  Clock::duration engineTime{}, directTime{};
  for (auto _ : state) {
    const long long before = allocations.load();
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) h.engine.Tick(kFrame);
    auto t1 = Clock::now();
    allocs += allocations.load() - before;
    for (int i = 0; i < kBlock; ++i) direct.Run(kFrame);
    auto t2 = Clock::now();
    engineTime += t1 - t0;
    directTime += t2 - t1;
  }
  const float endZ = h.engine.FindObjectOfType<racing::PlayerVehicleHandler>()->transform().position().z;
  if (!(endZ > startZ)) state.SkipWithError("the car did not move");
  const double frames = kBlock * static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / frames);
  summary.frameNs = std::chrono::duration<double, std::nano>(engineTime).count() / frames;
  summary.directNs = std::chrono::duration<double, std::nano>(directTime).count() / frames;
  summary.frameAllocs = static_cast<double>(allocs) / frames;
  summary.liveTweens = tween::TweenManager::Of(h.engine).ActiveCount();
  state.counters["direct_us"] = summary.directNs / 1000;
  state.counters["x_direct"] = summary.frameNs / summary.directNs;
  state.counters["updates"] = static_cast<double>(direct.UpdateCount());
  bench_support::ReportGoal(state, "highway frame, us", summary.frameNs / 1000, 20);
}
BENCHMARK(BM_HighwayFrame)->Unit(benchmark::kMicrosecond);

// The intro's end and the fold-in second after it: 70 frames per iteration from just before the
// intro completes (its 300th frame), each on a fresh highway.
constexpr int kFoldFrames = 70;
void BM_HighwayFoldIn(benchmark::State& state) {
  long long allocs = 0;
  double ns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto h = std::make_unique<Highway>(295);
    h->Press("GAS");
    state.ResumeTiming();
    const long long before = allocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFoldFrames; ++i) h->engine.Tick(kFrame);
    ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    allocs += allocations.load() - before;
    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
  const double frames = kFoldFrames * static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / frames);
  summary.foldNs = ns / frames;
  summary.foldAllocs = static_cast<double>(allocs) / frames;
}
BENCHMARK(BM_HighwayFoldIn)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BuildHighway(benchmark::State& state) {
  engine::LogCapture quiet;
  long long allocs = 0;
  double ns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<engine::Engine>(content::DefaultSettings());
    content::CreateCarCatalogue(*e);
    state.ResumeTiming();
    const long long before = allocations.load();
    const auto start = std::chrono::steady_clock::now();
    content::BuildHighwayScene(*e, 0);
    e->Tick(kFrame);
    ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    allocs += allocations.load() - before;
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs) / n);
  summary.buildUs = ns / n / 1000;
  summary.buildAllocs = static_cast<double>(allocs) / n;
}
BENCHMARK(BM_BuildHighway)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (summary.frameNs > 0) {
    std::printf("highway frame: %.2f us/frame (goal <= 20), %.3f allocs/frame (goal 0), %zu probe tweens live", summary.frameNs / 1000,
                summary.frameAllocs, summary.liveTweens);
    if (summary.directNs > 0)
      std::printf(", %.2fx the same calls made directly (%.2f us)", summary.frameNs / summary.directNs, summary.directNs / 1000);
    std::printf("\n");
  }
  if (summary.foldNs > 0)
    std::printf("highway intro end + fold-in: %.2f us/frame, %.2f allocs/frame (the fold's tweens are made then)\n",
                summary.foldNs / 1000, summary.foldAllocs);
  if (summary.buildUs > 0)
    std::printf("highway build + first frame: %.0f us, %.0f allocations\n", summary.buildUs, summary.buildAllocs);
  return 0;
}
