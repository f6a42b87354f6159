// Cost and heap allocations of one warm window frame on the day highway, without a display: the
// engine's tick (logic), then what the window host draws each frame (the world's boxes, the post-
// processing pass, the UI layout and its rectangles and text) into SDL's software renderer on a
// 540x960 surface. Reports time per frame for each stage and "allocs_per_frame" (target 0) after a
// warm-up long enough for the text renderer to have every label of the HUD cached.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <stdexcept>

#include "app/window/input_router.h"
#include "app/window/post_pass.h"
#include "app/window/text_renderer.h"
#include "app/window/ui_layout.h"
#include "app/window/ui_renderer.h"
#include "app/window/world_renderer.h"
#include "content/default_settings.h"
#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/post/post_process_stack.h"
#include "platform/ui/pointer_events.h"
#include "support/alloc_counter.h"

namespace {

using bench_support::allocations;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1 / 60.f;
constexpr int kWidth = 540, kHeight = 960;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// A software renderer on a surface: the window host's drawing without a window.
struct Target {
  Target() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) throw std::runtime_error(SDL_GetError());
  }
  ~Target() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

struct Frame {
  engine::Engine& e;
  Target target;
  app::window::TextRenderer text{target.renderer, e.app().settings().GetString("fontDir")};
  app::window::WorldRenderer world;
  app::window::PostPass post;
  app::window::UiLayout layout;
  app::window::InputRouter input;
  app::window::UiRenderer ui{text};
  double logicMs = 0, renderMs = 0, postMs = 0;
  long long logicAllocs = 0, worldAllocs = 0, postAllocs = 0, uiAllocs = 0;

  void Run() {
    const long long a0 = allocations.load();
    const auto t0 = Clock::now();
    e.Tick(kFrame);
    const long long a1 = allocations.load();
    const auto t1 = Clock::now();
    world.Draw(target.renderer, e, kWidth, kHeight);
    const long long a2 = allocations.load();
    const auto t2 = Clock::now();
    post.Apply(target.renderer, e.Extension<post::PostProcessStack>(), kWidth, kHeight);
    const long long a3 = allocations.load();
    const auto t3 = Clock::now();
    layout.Build(e, kWidth, kHeight);
    ui.Draw(target.renderer, layout, input);
    text.EndFrame();
    const auto t4 = Clock::now();
    logicMs += Ms(t0, t1);
    renderMs += Ms(t1, t2) + Ms(t3, t4);
    postMs += Ms(t2, t3);
    logicAllocs += a1 - a0;
    worldAllocs += a2 - a1;
    postAllocs += a3 - a2;
    uiAllocs += allocations.load() - a3;
  }
};

void Measure(benchmark::State& state, engine::Engine& e, int warmFrames) {
  Frame frame{e};
  for (int i = 0; i < warmFrames; ++i) frame.Run();
  frame.logicMs = frame.renderMs = frame.postMs = 0;
  frame.logicAllocs = frame.worldAllocs = frame.postAllocs = frame.uiAllocs = 0;
  const long long before = allocations.load();
  for (auto _ : state) frame.Run();
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations.load() - before) / frames);
  state.counters["logic_allocs"] = static_cast<double>(frame.logicAllocs) / frames;
  state.counters["world_allocs"] = static_cast<double>(frame.worldAllocs) / frames;
  state.counters["post_allocs"] = static_cast<double>(frame.postAllocs) / frames;
  state.counters["ui_allocs"] = static_cast<double>(frame.uiAllocs) / frames;
  state.counters["logic_ms"] = frame.logicMs / frames;
  state.counters["render_ms"] = frame.renderMs / frames;
  state.counters["post_ms"] = frame.postMs / frames;
}

void BM_WindowFrameHighway(benchmark::State& state) {
  engine::LogCapture quiet;
  engine::Engine e(content::DefaultSettings());
  content::RegisterBuild(e);  // the car catalogue and the sharpen effect
  content::BuildHighwayScene(e, 0);
  for (int i = 0; i < 5 * 60 + 10; ++i) e.Tick(kFrame);  // past the intro
  ui::SendPointerDown(*e.Find("GAS"));
  Measure(state, e, 60 * 10);
}
BENCHMARK(BM_WindowFrameHighway)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
