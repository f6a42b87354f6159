// Bloom and motion blur on a 1080×1920 portrait frame, each run through the post-processing stack
// as a frame runs it (volume blending, property sheet, the effect's draws), as a ratio to memcpy
// of the same frame ("x_memcpy"; see support/frame_ratio.h). Motion blur at 50 m/s (180 km/h)
// with the default shutter and 8 taps; bloom with its defaults. "allocs_per_frame" must stay 0 on
// one thread once warm; the pool variants spread the rows over the engine's task pool.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/default_settings.h"
#include "graphics/bloom_renderer.h"
#include "graphics/motion_blur_renderer.h"
#include "platform/engine/engine.h"
#include "platform/post/post_process_stack.h"
#include "support/frame_ratio.h"

namespace {

enum class Effect { Bloom, MotionBlur };

struct EffectScene {
  EffectScene(Effect effect, int threads) : engine(Settings(threads)) {
    auto& stack = engine.Extension<post::PostProcessStack>();
    RegisterMotionBlur(stack);
    RegisterBloom(stack);
    auto profile = std::make_shared<post::PostProcessProfile>();
    if (effect == Effect::Bloom) profile->AddSettings<Bloom>();
    if (effect == Effect::MotionBlur) profile->AddSettings<MotionBlur>().cameraSpeed.Override(50);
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

void RunFrames(benchmark::State& state, Effect effect) {
  const int bands = static_cast<int>(state.range(0));
  EffectScene scene(effect, bands > 1 ? bands - 1 : 1);
  if (bands > 1) scene.stack().SetParallel(&scene.engine.tasks(), bands);
  bench_support::TimeStackFrames(state, scene.stack(), effect == Effect::Bloom ? "Bloom" : "Motion Blur");
}

void BM_BloomFrame(benchmark::State& state) { RunFrames(state, Effect::Bloom); }
void BM_MotionBlurFrame(benchmark::State& state) { RunFrames(state, Effect::MotionBlur); }
// bands: 1 = the calling thread alone; n > 1 = n bands, n − 1 on pool workers and one on the caller.
BENCHMARK(BM_BloomFrame)->ArgName("bands")->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MotionBlurFrame)->ArgName("bands")->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
