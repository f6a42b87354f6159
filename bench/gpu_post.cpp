// The window's bloom and motion blur on the GPU, with the sharpen the window already ran as a
// yardstick, on a 1080×1920 portrait frame and on the window's 540×960: GpuPost runs the
// stack over a world texture into an off-screen target, in an OpenGL ES 3.0 context SDL makes on
// an EGL pbuffer (the "offscreen" video driver; Mesa's software rasteriser without a GPU), each
// frame ending with glFinish so its figure is its own GPU work. Reports "gpu_ms" per frame, the
// ratio to a plain full-frame copy on the same GPU measured in the same run ("x_copy"), and
// "allocs_per_frame" (target 0 once warm). Settings as bench/image_effects.cpp: motion blur at
// 50 m/s with 8 taps, bloom and sharpen with their defaults (sharpen's size at the editor's 0.0003); the
// bloom over a frame with no glow and over one that glows on every tile.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/window/gpu_post.h"
#include "app/window/render_target.h"
#include "app/window/sdl_window.h"
#include "content/default_settings.h"
#include "graphics/bloom_renderer.h"
#include "graphics/motion_blur_renderer.h"
#include "graphics/sharpen.h"
#include "graphics/sharpen_renderer.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/post/post_process_stack.h"
#include "support/alloc_counter.h"

namespace {

using bench_support::allocations;
using Clock = std::chrono::steady_clock;
enum class Effect { Sharpen, Bloom, LitBloom, MotionBlur };

// Milliseconds of one copy of the frame between two targets, as the mean of a few.
double CopyMs(const app::window::RenderTarget& from, const app::window::RenderTarget& to, int width, int height) {
  constexpr int kCopies = 20;
  glFinish();
  const auto start = Clock::now();
  for (int i = 0; i < kCopies; ++i) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.framebuffer());
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glFinish();
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kCopies;
}

void RunFrames(benchmark::State& state, Effect effect) {
  const int width = static_cast<int>(state.range(0)), height = width * 16 / 9;
  engine::LogCapture quiet;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::optional<app::window::SdlWindow> window;
  try {
    window.emplace(app::window::WindowSpec{64, 64, "bench", false, true});
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  engine::Engine e(content::DefaultSettings());
  auto& stack = e.Extension<post::PostProcessStack>();
  RegisterMotionBlur(stack);
  RegisterBloom(stack);
  RegisterSharpen(stack);
  auto profile = std::make_shared<post::PostProcessProfile>();
  if (effect == Effect::Sharpen) {
    Sharpen& sharpen = profile->AddSettings<Sharpen>();
    sharpen.enabled.Override(true);
    sharpen.size.Override(0.0003f);
  }
  if (effect == Effect::Bloom || effect == Effect::LitBloom) profile->AddSettings<Bloom>().enabled.Override(true);
  if (effect == Effect::MotionBlur) {
    MotionBlur& blur = profile->AddSettings<MotionBlur>();
    blur.enabled.Override(true);
    blur.cameraSpeed.Override(50);
  }
  e.CreateObject("PostProcess").AddComponent<post::PostProcessVolume>().sharedProfile = profile;
  e.Tick(1 / 60.f);

  app::window::RenderTarget world, output;
  world.Resize(width, height, false);
  output.Resize(width, height, false);
  glBindFramebuffer(GL_FRAMEBUFFER, world.framebuffer());
  // At the default threshold (0.9) this red is just not kept: the bloom finds no glow and skips its
  // addition, as over a night road's dark tiles. LitBloom's frame glows on every tile, as the day
  // highway's lane markings and paint make most of them glow.
  if (effect == Effect::LitBloom)
    glClearColor(1.0f, 0.6f, 0.2f, 1);
  else
    glClearColor(0.9f, 0.2f, 0.1f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  app::window::GpuPost gpu;
  for (int i = 0; i < 3; ++i) gpu.Apply(stack, world, output.framebuffer(), width, height);  // compile, size
  glFinish();
  if (stack.LastRun().size() != 1) {
    state.SkipWithError("the effect did not run");
    return;
  }
  const double copyMs = CopyMs(world, output, width, height);
  long long frameAllocations = 0;  // the frame's alone, not the benchmark loop's
  double totalMs = 0;
  for (auto _ : state) {
    const long long before = allocations.load();
    const auto start = Clock::now();
    gpu.Apply(stack, world, output.framebuffer(), width, height);
    glFinish();
    totalMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    frameAllocations += allocations.load() - before;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["gpu_ms"] = totalMs / frames;
  state.counters["copy_ms"] = copyMs;
  state.counters["x_copy"] = totalMs / frames / copyMs;
  state.counters["allocs_per_frame"] = static_cast<double>(frameAllocations) / frames;
}

void BM_GpuSharpenFrame(benchmark::State& state) { RunFrames(state, Effect::Sharpen); }
void BM_GpuBloomFrame(benchmark::State& state) { RunFrames(state, Effect::Bloom); }
void BM_GpuLitBloomFrame(benchmark::State& state) { RunFrames(state, Effect::LitBloom); }
void BM_GpuMotionBlurFrame(benchmark::State& state) { RunFrames(state, Effect::MotionBlur); }
// width: the frame's, portrait 9:16.
BENCHMARK(BM_GpuSharpenFrame)->ArgName("width")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GpuBloomFrame)->ArgName("width")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GpuLitBloomFrame)->ArgName("width")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GpuMotionBlurFrame)->ArgName("width")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
