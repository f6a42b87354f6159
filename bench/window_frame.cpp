// One window frame of the race as a player's window makes it: the game reached through its menus
// (a script, as `nightlane window --script` runs it), then each step of the real window host —
// HeadlessHost::Step with the WindowHost's hooks: SDL's events, the engine's tick, the world drawn
// with depth, lights and fog, the post stack's GPU passes, the UI batch with glyph-atlas text, and
// the buffer swap — in a shown 540x960 window with OpenGL ES 3.0 (SDL2 + libepoxy; Mesa's software
// GL under Xvfb).
//
// A frame's figure is the wall time of one step followed by glFinish, so it holds all the frame's
// work, GPU included, and nothing of the next frame's; inside the frame GL runs as it does for a
// player, without waiting between stages. Waiting at the end of every stage (--frame-stats) adds a
// round trip per stage on a driver that works on other threads: the breakdown benchmark does that,
// to show each stage's own cost, and carries no goal.
//
// Two floors carry no goal and show what the goal rows' frames are made of: the same frames with
// the post stack left out (the world straight into the window, as --no-post), and a window that
// only clears and presents.
//
// Goals (the summary table, support/goal.h): a frame within a 60 Hz display's frame at the window's
// size, by day and by night, so the game holds 60 fps with the whole post stack on; 0 heap
// allocations per frame once warm (day and night together), counted after the HUD's glyphs are in
// the atlas (FrameRenderer::WarmGlyphs) and a warm-up drive. The frame goal is a player's, not a
// GPU's: where this runs on Mesa's software GL (a shared VM, under Xvfb) the frame is the
// rasteriser's threads' and swings twofold with the machine's load; a frame without the post stack
// is 3.3–5 ms there, so a tighter line would measure the machine more than the game. The floors
// show what a run's machine gave.
//
// Needs a display: scripts/bench runs this program under xvfb-run when DISPLAY is unset. Without
// one every benchmark stops with "skipped: no display", which the summary lists as skipped.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "app/script.h"
#include "app/window/frame_renderer.h"
#include "app/window/sdl_window.h"
#include "platform/ui/ui_layout.h"
#include "app/window/window_host.h"
#include "content/default_settings.h"
#include "platform/engine/log.h"
#include "support/alloc_counter.h"
#include "support/goal.h"

namespace {

namespace fs = std::filesystem;
using bench_support::allocations;
using bench_support::ReportGoal;

constexpr int kWidth = 540, kHeight = 960;
constexpr int kWarmFrames = 120;
constexpr double kSixtyHertzFrameMs = 1000.0 / 60.0;

// Allocations and frames the two frame benchmarks counted once warm, for the allocation row.
struct Warm {
  long long allocations = 0, frames = 0;
  bool measured = false;
} warm;

// The window, the game in it and the host's hooks, from the menu to the chosen highway at speed.
class WindowRig {
 public:
  // scene: 2 the day highway, 3 the night one; finishStages as --frame-stats. Throws what
  // SdlWindow throws.
  WindowRig(int scene, bool finishStages, bool postProcess = true)
      : dataDir_(fs::temp_directory_path() /
                 ("nightlane-bench-window-" + std::to_string(::getpid()) + "-" + std::to_string(scene))) {
    fs::remove_all(dataDir_);
    window_.emplace(app::window::WindowSpec{kWidth, kHeight, "Nightlane bench", /*vsync=*/false, /*hidden=*/false});
    engine::Settings settings = content::DefaultSettings();
    settings.Set("dataDir", dataDir_.string());
    // Traffic stands far off the road, so the car drives at speed for the whole run.
    settings.Set("trafficPlacement", std::string("40:5000"));
    int width = 0, height = 0;
    window_->OutputSize(width, height);
    settings.Set("screenWidth", width);
    settings.Set("screenHeight", height);
    renderer_.emplace(settings.GetString("fontDir"));
    session_ = std::make_unique<app::GameSession>(std::move(settings));
    session_->Boot();
    host_.emplace(*session_, /*realtime=*/false);
    hooks_.emplace(*session_, *window_, *renderer_, app::window::WindowHostOptions{postProcess, finishStages});
    // The menus headless (nothing to see there), the highway in the window from its first frame.
    Run("wait 12\npress SelectMode 0\nwait 0.5\npress SelectScene " + std::to_string(scene) + "\n");
    host_->SetHooks(&*hooks_);
    Run("wait 8\nexpect scene " + std::to_string(scene) + "\nexpect race racing\ndown GAS\nwait 2\n");
    ui::UiLayout layout;
    window_->OutputSize(width, height);
    layout.Build(session_->engine(), width, height);
    renderer_->WarmGlyphs(layout);
    for (int i = 0; i < kWarmFrames; ++i) host_->Step();
  }
  ~WindowRig() {
    host_->SetHooks(nullptr);
    session_->Shutdown();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }

  void Step() { host_->Step(); }
  // The drawable's size: the window opens smaller on a display that cannot hold it (window_fit.h).
  int width() const {
    int w = 0, h = 0;
    window_->OutputSize(w, h);
    return w;
  }
  int height() const {
    int w = 0, h = 0;
    window_->OutputSize(w, h);
    return h;
  }
  const app::window::FrameTimes& times() const { return hooks_->times(); }
  const std::string& failure() const { return failure_; }

 private:
  void Run(const std::string& script) {
    if (!failure_.empty()) return;
    std::ostringstream out, err;
    app::ScriptRunner runner(*session_, *host_, out, err, "bench");
    if (runner.Run(app::ParseScript(script, "bench")).status != 0) failure_ = "the drive failed: " + err.str();
  }

  fs::path dataDir_;
  std::optional<app::window::SdlWindow> window_;
  std::optional<app::window::FrameRenderer> renderer_;
  std::unique_ptr<app::GameSession> session_;
  std::optional<app::HeadlessHost> host_;
  std::optional<app::window::WindowHost> hooks_;
  std::string failure_;
};

// The rig at the window's size, or null with the state stopped (skipped or failed).
std::unique_ptr<WindowRig> OpenRig(benchmark::State& state, int scene, bool finishStages, const char* figure,
                                   bool postProcess = true) {
  std::unique_ptr<WindowRig> rig;
  try {
    rig = std::make_unique<WindowRig>(scene, finishStages, postProcess);
  } catch (const app::window::NoDisplay&) {
    if (figure) bench_support::SkipGoal(state, figure, "no display");
    else state.SkipWithError("skipped: no display");
    return nullptr;
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return nullptr;
  }
  if (!rig->failure().empty()) {
    state.SkipWithError(rig->failure().c_str());
    return nullptr;
  }
  if (rig->width() != kWidth || rig->height() != kHeight) {
    const std::string error = "the window opened at " + std::to_string(rig->width()) + "x" +
                              std::to_string(rig->height()) + ", not 540x960: the display is too small";
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  return rig;
}

// Without postProcess: a floor beside the goal rows, timed the same way but not counted in them.
void WindowFrame(benchmark::State& state, int scene, const char* figure, bool postProcess = true) {
  engine::LogCapture quiet;
  // A floor without a display is skipped with no row; a goal's is a row of its own.
  std::unique_ptr<WindowRig> rig = OpenRig(state, scene, false, postProcess ? figure : nullptr, postProcess);
  if (!rig) return;
  glFinish();
  const std::uint64_t framesBefore = rig->times().frames;
  const double logicBefore = rig->times().logic.totalMs;
  const long long allocationsBefore = allocations.load();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    rig->Step();
    glFinish();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const long long allocated = allocations.load() - allocationsBefore;
  const double frames = static_cast<double>(rig->times().frames - framesBefore);
  state.counters["logic_ms"] = (rig->times().logic.totalMs - logicBefore) / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocated) / frames;
  if (!postProcess) {
    bench_support::ReportFloor(state, figure, ms / frames);
    return;
  }
  ReportGoal(state, figure, ms / frames, kSixtyHertzFrameMs);
  warm.allocations += allocated;
  warm.frames += static_cast<long long>(frames);
  warm.measured = true;
}

// Each stage's own cost, waiting for GL at the end of each (as --frame-stats does).
void WindowFrameStages(benchmark::State& state, int scene) {
  engine::LogCapture quiet;
  std::unique_ptr<WindowRig> rig = OpenRig(state, scene, true, nullptr);
  if (!rig) return;
  const app::window::FrameTimes before = rig->times();
  for (auto _ : state) rig->Step();
  const app::window::FrameTimes& after = rig->times();
  const double frames = static_cast<double>(after.frames - before.frames);
  using Figure = app::window::FrameTimes::Figure;
  auto perFrame = [&](const Figure& now, const Figure& earlier) { return (now.totalMs - earlier.totalMs) / frames; };
  state.counters["logic_ms"] = perFrame(after.logic, before.logic);
  state.counters["render_ms"] = perFrame(after.render, before.render);
  state.counters["post_ms"] = perFrame(after.post, before.post);
  state.counters["present_ms"] = perFrame(after.present, before.present);
  state.counters["total_ms"] = perFrame(after.total, before.total);
}

void BM_WindowFrameHighwayDay(benchmark::State& state) {
  WindowFrame(state, 2, "window frame, day highway at 540x960 (GL ES, post, swap), ms");
}
void BM_WindowFrameHighwayNight(benchmark::State& state) {
  WindowFrame(state, 3, "window frame, night highway at 540x960 (GL ES, post, swap), ms");
}
void BM_WindowFrameStagesDay(benchmark::State& state) { WindowFrameStages(state, 2); }

// Floors for the two goal rows, no goal of their own: the same frames without the post stack
// (--no-post: the world straight into the window), and a window that only clears and presents.
void BM_WindowFrameNoPostDay(benchmark::State& state) {
  WindowFrame(state, 2, "window frame, day highway without the post stack, ms", false);
}
void BM_WindowFrameNoPostNight(benchmark::State& state) {
  WindowFrame(state, 3, "window frame, night highway without the post stack, ms", false);
}

void BM_WindowClearAndPresent(benchmark::State& state) {
  std::optional<app::window::SdlWindow> window;
  try {
    window.emplace(app::window::WindowSpec{kWidth, kHeight, "Nightlane bench", /*vsync=*/false, /*hidden=*/false});
  } catch (const app::window::NoDisplay&) {
    state.SkipWithError("skipped: no display");
    return;
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0.5f, 0.6f, 0.7f, 1);
  auto frame = [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window->Present();
    glFinish();
  };
  for (int i = 0; i < kWarmFrames; ++i) frame();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) frame();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  bench_support::ReportFloor(state, "window that only clears and presents, ms",
                             ms / static_cast<double>(state.iterations()));
}

// The allocations the two frame benchmarks above counted once warm; measures nothing of its own.
void BM_WindowFrameAllocations(benchmark::State& state) {
  for (auto _ : state) {
  }
  const char* figure = "window frame heap allocations once warm (day and night), per frame";
  if (!warm.measured) {
    if (std::getenv("DISPLAY") == nullptr) bench_support::SkipGoal(state, figure, "no display");
    else state.SkipWithError("no window frame was measured");
    return;
  }
  state.counters["frames"] = static_cast<double>(warm.frames);
  ReportGoal(state, figure, static_cast<double>(warm.allocations) / static_cast<double>(warm.frames), 0);
}

// Fixed iterations: each run drives to the highway once (seconds), so it must not be repeated.
BENCHMARK(BM_WindowFrameHighwayDay)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_WindowFrameHighwayNight)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_WindowFrameAllocations)->Iterations(1);
BENCHMARK(BM_WindowFrameStagesDay)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_WindowFrameNoPostDay)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_WindowFrameNoPostNight)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_WindowClearAndPresent)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
