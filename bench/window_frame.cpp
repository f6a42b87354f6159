// Cost and heap allocations of one warm window frame on the day highway at speed, without a
// display: the engine's tick (logic), then the window's frame through the same FrameRenderer the
// window host uses (world with depth, lights and fog; the post stack's GPU passes; the UI batch
// and glyph-atlas text), in an OpenGL ES 3.0 context SDL makes on an EGL pbuffer (the "offscreen"
// video driver), then the buffer swap. Each stage ends with glFinish, so its figure is its own
// GPU work. Reports milliseconds per stage and "allocs_per_frame" (target 0) after a warm-up
// long enough for every HUD glyph to be in the atlas and every mesh on the GPU.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "app/window/frame_renderer.h"
#include "app/window/input_router.h"
#include "app/window/sdl_window.h"
#include "app/window/ui_layout.h"
#include "content/default_settings.h"
#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/pointer_events.h"
#include "support/alloc_counter.h"

namespace {

using bench_support::allocations;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1 / 60.f;
constexpr int kWidth = 540, kHeight = 960;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct Frame {
  engine::Engine& e;
  app::window::SdlWindow& window;
  app::window::FrameRenderer renderer{e.app().settings().GetString("fontDir")};
  app::window::UiLayout layout;
  app::window::InputRouter input;
  double logicMs = 0, renderMs = 0, postMs = 0, presentMs = 0;
  long long logicAllocs = 0, renderAllocs = 0, postAllocs = 0, presentAllocs = 0;

  void Run() {
    const long long a0 = allocations.load();
    const auto t0 = Clock::now();
    e.Tick(kFrame);
    const long long a1 = allocations.load();
    const auto t1 = Clock::now();
    renderer.DrawWorld(e, kWidth, kHeight, true);
    glFinish();
    const auto t2 = Clock::now();
    const long long a2 = allocations.load();
    renderer.DrawPost(e, kWidth, kHeight);
    glFinish();
    const auto t3 = Clock::now();
    const long long a3 = allocations.load();
    layout.Build(e, kWidth, kHeight);
    renderer.DrawUi(layout, input, kWidth, kHeight);
    glFinish();
    const auto t4 = Clock::now();
    const long long a4 = allocations.load();
    window.Present();
    glFinish();
    const auto t5 = Clock::now();
    logicMs += Ms(t0, t1);
    renderMs += Ms(t1, t2) + Ms(t3, t4);
    postMs += Ms(t2, t3);
    presentMs += Ms(t4, t5);
    logicAllocs += a1 - a0;
    renderAllocs += (a2 - a1) + (a4 - a3);
    postAllocs += a3 - a2;
    presentAllocs += allocations.load() - a4;
  }
};

void Measure(benchmark::State& state, engine::Engine& e, app::window::SdlWindow& window, int warmFrames) {
  Frame frame{e, window};
  for (int i = 0; i < warmFrames; ++i) frame.Run();
  frame.logicMs = frame.renderMs = frame.postMs = frame.presentMs = 0;
  frame.logicAllocs = frame.renderAllocs = frame.postAllocs = frame.presentAllocs = 0;
  const long long before = allocations.load();
  for (auto _ : state) frame.Run();
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations.load() - before) / frames);
  state.counters["logic_allocs"] = static_cast<double>(frame.logicAllocs) / frames;
  state.counters["render_allocs"] = static_cast<double>(frame.renderAllocs) / frames;
  state.counters["post_allocs"] = static_cast<double>(frame.postAllocs) / frames;
  state.counters["present_allocs"] = static_cast<double>(frame.presentAllocs) / frames;
  state.counters["logic_ms"] = frame.logicMs / frames;
  state.counters["render_ms"] = frame.renderMs / frames;
  state.counters["post_ms"] = frame.postMs / frames;
  state.counters["present_ms"] = frame.presentMs / frames;
  state.counters["total_ms"] = (frame.logicMs + frame.renderMs + frame.postMs + frame.presentMs) / frames;
}

void Highway(benchmark::State& state, int variant) {
  engine::LogCapture quiet;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::optional<app::window::SdlWindow> window;
  try {
    window.emplace(app::window::WindowSpec{kWidth, kHeight, "bench", false, true});
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  engine::Settings settings = content::DefaultSettings();
  // Traffic stands far off the road, so the car drives at speed for the whole run.
  settings.Set("trafficPlacement", std::string("40:5000"));
  engine::Engine e(std::move(settings));
  content::RegisterBuild(e);  // the car catalogue and the sharpen effect
  content::BuildHighwayScene(e, variant);
  for (int i = 0; i < 5 * 60 + 10; ++i) e.Tick(kFrame);  // past the intro
  ui::SendPointerDown(*e.Find("GAS"));
  Measure(state, e, *window, 60 * 10);
}

void BM_WindowFrameHighwayDay(benchmark::State& state) { Highway(state, 0); }
void BM_WindowFrameHighwayNight(benchmark::State& state) { Highway(state, 1); }
BENCHMARK(BM_WindowFrameHighwayDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameHighwayNight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
