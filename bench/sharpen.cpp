// The sharpen effect on a 1080×1920 portrait frame, run through the post-processing stack as a
// frame runs it (volume blending, property sheet, one full-screen draw). Baseline: memcpy of the
// same frame, timed in the same benchmark right after it ("x_memcpy" is the ratio; goal ≤ 4 on
// one thread). "allocs_per_frame" must stay 0 on one thread once warm; the pool variant spreads
// the rows over the engine's task pool (its hand-off allocates a little per band).
// BM_SharpenKernel times the pass alone per loop (kernel 1 = AVX-512BW, 2 = AVX2, 3 = portable).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/default_settings.h"
#include "graphics/sharpen_renderer.h"
#include "graphics/sharpen_shader.h"
#include "platform/engine/engine.h"
#include "platform/post/post_process_stack.h"
#include "support/alloc_counter.h"
#include "support/frame_ratio.h"

namespace {

using bench_support::kFrameHeight;
using bench_support::kFrameWidth;
using bench_support::NoiseFrame;

struct SharpenScene {
  explicit SharpenScene(int threads) : engine(Settings(threads)) {
    RegisterSharpen(stack());
    auto profile = std::make_shared<post::PostProcessProfile>();
    profile->AddSettings<Sharpen>().intensity.Override(2.0f);
    engine.CreateObject("PostProcess").AddComponent<post::PostProcessVolume>().sharedProfile = profile;
  }
  static engine::Settings Settings(int threads) {
    engine::Settings s = content::DefaultSettings();
    s.Set("taskThreads", threads);
    return s;
  }
  post::PostProcessStack& stack() { return engine.Extension<post::PostProcessStack>(); }
  engine::Engine engine;
};

using bench_support::ReportFrames;

void BM_SharpenFrame(benchmark::State& state) {
  const int bands = static_cast<int>(state.range(0));
  SharpenScene scene(bands > 1 ? bands - 1 : 1);
  if (bands > 1) scene.stack().SetParallel(&scene.engine.tasks(), bands);
  bench_support::TimeStackFrames(state, scene.stack(), "Sharpen");
}
// bands: 1 = the calling thread alone; n > 1 = n bands, n − 1 on pool workers and one on the caller.
BENCHMARK(BM_SharpenFrame)->ArgName("bands")->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pass alone, per loop the processor has, at the menu's settings (size 0.0001, intensity 2).
void BM_SharpenKernel(benchmark::State& state) {
  const auto kernel = static_cast<SharpenKernel>(state.range(0));
  if (!SharpenKernelAvailable(kernel)) {
    state.SkipWithError("this processor lacks that vector unit");
    return;
  }
  const post::Image source = NoiseFrame();
  post::Image destination(kFrameWidth, kFrameHeight);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    SharpenRows(0.0001f, 2.0f, source, destination, 0, kFrameHeight, kernel);
    benchmark::ClobberMemory();
  }
  ReportFrames(state, std::chrono::steady_clock::now() - start, 0, source, destination);
}
BENCHMARK(BM_SharpenKernel)
    ->ArgName("kernel")
    ->Arg(static_cast<int>(SharpenKernel::Avx512))
    ->Arg(static_cast<int>(SharpenKernel::Avx2))
    ->Arg(static_cast<int>(SharpenKernel::Portable))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
