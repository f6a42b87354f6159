// Cost of one engine frame (Engine::Tick(1/60)) of a busy scene: 1,000 active components with an
// Update each, 100 routines looping on NextFrame and 100 running tweens. Reports time per frame and
// heap allocations per frame ("allocs_per_frame", target 0) after a warm-up of a few frames; the
// parts run alone too (and an empty scene, the frame's fixed cost), so an allocation can be traced
// to its stage.
// BM_FrameVsDirect: the engine's frame beside the same work called directly, alternated in blocks
// of frames in one run (support/paired_timing.h: the figures are medians over the blocks): the same
// 1,000 Update calls through a vector, 100 coroutines resumed by hand, 100 tweens evaluated with
// the same ease and the same getter and setter functions. The full mix carries the goal (the
// summary table, support/goal.h: the engine frame <= 1.3x the direct work); each part alone, with
// its own direct work, shows which stage an overhead is in.
// On a shared virtual machine the ratio depends on the processor the run lands on: on one the host
// keeps busy with other work (which one changes from minute to minute) the engine's side slows more
// than the direct side, the routine stage most: 1.35–1.45 where a quiet one reads 1.03–1.05.
// `taskset -c N` compares two builds on the same processor.
// BM_DestroyObjects times removing many objects in one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "content/default_settings.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween_manager.h"
#include "support/alloc_counter.h"
#include "support/goal.h"
#include "support/paired_timing.h"

// The forms support/alloc_counter.h leaves to the library: aligned, and the nothrow deletes.
namespace {
void* AlignedAllocate(std::size_t size, std::align_val_t align) noexcept {
  const std::size_t a = static_cast<std::size_t>(align);
  const std::size_t rounded = (size + a - 1) / a * a;
  return std::aligned_alloc(a, rounded == 0 ? a : rounded);
}
}  // namespace
__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t align) {
  bench_support::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = AlignedAllocate(size, align)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t size, std::align_val_t align) {
  return ::operator new(size, align);
}
__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  bench_support::allocations.fetch_add(1, std::memory_order_relaxed);
  return AlignedAllocate(size, align);
}
__attribute__((noinline)) void* operator new[](std::size_t size, std::align_val_t align,
                                               const std::nothrow_t& t) noexcept {
  return ::operator new(size, align, t);
}
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace {

using bench_support::allocations;

constexpr int kUpdaters = 1000;
constexpr int kRoutines = 100;
constexpr int kTweens = 100;
constexpr int kWarmUpFrames = 10;
constexpr float kFrame = 1 / 60.f;

class Busy : public engine::Behaviour<Busy> {
 public:
  int updates = 0;
  float level = 0;  // what the tweens animate
  void Update() override { ++updates; }
};

class Looper : public engine::Behaviour<Looper> {
 public:
  int resumes = 0;
  void Start() override { StartRoutine(Loop()); }
  engine::Routine Loop() {
    for (;;) {
      ++resumes;
      co_await engine::NextFrame{};
    }
  }
};

struct Mix {
  int updaters, routines, tweens;
};

// The scene, built and warmed up; Check() says whether everything is still running.
struct BusyScene {
  explicit BusyScene(Mix mix) : engine(content::DefaultSettings()) {
    for (int i = 0; i < mix.updaters; ++i) busy.push_back(&engine.CreateObject("busy").AddComponent<Busy>());
    for (int i = 0; i < mix.routines; ++i) loopers.push_back(&engine.CreateObject("looper").AddComponent<Looper>());
    auto& tweens = tween::TweenManager::Of(engine);
    for (int i = 0; i < mix.tweens; ++i) {
      Busy* target = busy.empty() ? &engine.CreateObject("tweened").AddComponent<Busy>() : busy[i % busy.size()];
      tweens.To(*target, [target] { return target->level; }, [target](float v) { target->level = v; }, 1.0f, 1e6f);
      tweened.push_back(target);
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Tick(kFrame);
    expected = mix;
  }
  bool Check() {
    return engine.RunningRoutineCount() == static_cast<std::size_t>(expected.routines) &&
           tween::TweenManager::Of(engine).ActiveCount() == static_cast<std::size_t>(expected.tweens);
  }
  engine::Engine engine;
  std::vector<Busy*> busy;
  std::vector<Looper*> loopers;
  std::vector<Busy*> tweened;  // each tween's target, in the order the tweens were made
  Mix expected{};
};

struct Summary {
  double nsPerFrame = 0;
  double allocsPerFrame = 0;
  double bareNsPerFrame = 0;
};
Summary summary;

void BM_Frame(benchmark::State& state, Mix mix) {
  const long long beforeBuild = allocations.load();
  BusyScene scene(mix);
  if (allocations.load() == beforeBuild) {
    state.SkipWithError("the allocation counter saw none of the scene's allocations");
    return;
  }
  if (!scene.Check()) {
    state.SkipWithError("the scene is not running what it should");
    return;
  }
  const long long before = allocations.load();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) scene.engine.Tick(kFrame);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const long long allocs = allocations.load() - before;
  if (!scene.Check()) state.SkipWithError("the scene stopped running what it should");
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / frames);
  if (mix.updaters == kUpdaters && mix.routines == kRoutines && mix.tweens == kTweens) {
    summary.nsPerFrame = std::chrono::duration<double, std::nano>(elapsed).count() / frames;
    summary.allocsPerFrame = static_cast<double>(allocs) / frames;
  }
}
BENCHMARK_CAPTURE(BM_Frame, full, Mix{kUpdaters, kRoutines, kTweens})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, updates_only, Mix{kUpdaters, 0, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, routines_only, Mix{0, kRoutines, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, tweens_only, Mix{0, 0, kTweens})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, empty, Mix{0, 0, 0})->Unit(benchmark::kMicrosecond);  // the frame's fixed cost

// A coroutine resumed by hand each frame: a routine's work (counting in its looper, as Looper::Loop
// does) without the engine's scheduling.
struct DirectLoop {
  struct promise_type {
    DirectLoop get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

DirectLoop LoopByHand(int& resumes) {
  for (;;) {
    ++resumes;
    co_await std::suspend_always{};
  }
}

// A tween evaluated by hand: the tween manager's per-frame work for one float tween.
struct DirectTween {
  std::function<float()> getter;
  std::function<void(float)> setter;
  float from = 0, to = 1, elapsed = 0, duration = 1e6f;
  void Advance(float dt, tween::Ease ease) {
    elapsed += dt;
    setter(from + (to - from) * tween::Evaluate(ease, elapsed / duration));
  }
};

// The full mix's work called directly, on the same components.
struct DirectWork {
  explicit DirectWork(BusyScene& scene) : ease(tween::TweenManager::Of(scene.engine).DefaultEase()) {
    // Every Busy the engine updates: the mix's updaters, or, in a mix without them, the objects made
    // to be tweened.
    const std::vector<Busy*>& updated = scene.busy.empty() ? scene.tweened : scene.busy;
    updaters.assign(updated.begin(), updated.end());
    for (Looper* looper : scene.loopers) loops.push_back(LoopByHand(looper->resumes).handle);
    for (Busy* target : scene.tweened) {
      tweens.push_back({[target] { return target->level; }, [target](float v) { target->level = v; }});
      tweens.back().from = tweens.back().getter();
    }
  }
  ~DirectWork() {
    for (auto h : loops) h.destroy();
  }
  void Frame() {
    for (engine::Component* c : updaters) c->Update();
    for (auto h : loops) h.resume();
    for (DirectTween& t : tweens) t.Advance(kFrame, ease);
    benchmark::ClobberMemory();
  }
  std::vector<engine::Component*> updaters;
  std::vector<std::coroutine_handle<DirectLoop::promise_type>> loops;
  std::vector<DirectTween> tweens;
  tween::Ease ease;
};

void BM_FrameVsDirect(benchmark::State& state, Mix mix) {
  constexpr int kBlock = 16;  // frames per timed block, each side
  BusyScene scene(mix);
  DirectWork direct(scene);
  const bench_support::PairedTimes times =
      bench_support::TimePaired(state, kBlock, [&] { scene.engine.Tick(kFrame); }, [&] { direct.Frame(); });
  if (!scene.Check()) state.SkipWithError("the scene stopped running what it should");
  state.counters["engine_us"] = times.measuredNs / 1000;
  state.counters["direct_us"] = times.baselineNs / 1000;
  state.counters["ratio"] = times.ratio;
  if (mix.updaters != kUpdaters || mix.routines != kRoutines || mix.tweens != kTweens) return;
  summary.bareNsPerFrame = times.baselineNs;
  bench_support::ReportGoal(state, "engine frame (1,000 updates + 100 routines + 100 tweens), x direct calls",
                            times.ratio, 1.3);
}
BENCHMARK_CAPTURE(BM_FrameVsDirect, full, Mix{kUpdaters, kRoutines, kTweens})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameVsDirect, updates_only, Mix{kUpdaters, 0, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameVsDirect, routines_only, Mix{0, kRoutines, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameVsDirect, tweens_only, Mix{0, 0, kTweens})->Unit(benchmark::kMicrosecond);

// Removing n objects (a component each, and a child with one) in one frame, among kUpdaters others:
// linear in n (Complexity reports the fit; past a few thousand objects the allocator and the caches
// add to the cost per object).
void BM_DestroyObjects(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  BusyScene scene(Mix{kUpdaters, 0, 0});
  engine::Engine& e = scene.engine;
  std::vector<engine::GameObject*> doomed;
  for (auto _ : state) {
    state.PauseTiming();
    doomed.clear();
    for (int i = 0; i < n; ++i) {
      engine::GameObject& o = e.CreateObject("doomed");
      o.AddComponent<Busy>();
      e.CreateObject("child", &o.transform()).AddComponent<Busy>();
      doomed.push_back(&o);
    }
    e.Tick(kFrame);  // joined and started, like a scene that has run
    state.ResumeTiming();
    for (engine::GameObject* o : doomed) e.Destroy(*o);
    e.Tick(kFrame);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_DestroyObjects)->Arg(1000)->Arg(4000)->Arg(16000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (summary.nsPerFrame > 0) {
    std::printf("frame: %d updates + %d routines + %d tweens: %.1f us/frame, %.2f allocs/frame", kUpdaters, kRoutines,
                kTweens, summary.nsPerFrame / 1000, summary.allocsPerFrame);
    if (summary.bareNsPerFrame > 0)
      std::printf(", %.1fx the same work called directly (%.1f us)", summary.nsPerFrame / summary.bareNsPerFrame,
                  summary.bareNsPerFrame / 1000);
    std::printf(" (target 0 allocs)\n");
  }
  return summary.allocsPerFrame == 0 ? 0 : 1;
}
