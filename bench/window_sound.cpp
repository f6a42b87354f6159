// The window's sound on its two threads, without a device:
//  - BM_SoundFrameHighway: the main thread's share of a warm frame on the day highway at full
//    throttle with nitrous and a hard turn (engine, tyres and nitrous playing, a near-miss whoosh
//    restarted every half second): SoundPlayer::Update, which hands every audio source to its voice.
//    Reports "sound_ms" per frame (target ≤ 0.2) and "allocs_per_frame" (target 0); the engine's
//    tick runs between frames, untimed.
//  - BM_SoundFrameManySources: the same with 32 more positional sources playing around the road,
//    more than there are voices (the ones left over stay silent).
//  - BM_MixBuffer: SDL's audio thread mixing one 1024-frame buffer with 8 voices at changing pitch;
//    "realtime_share" is its time over the buffer's 23.2 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/window/sound_player.h"
#include "app/window/voice_mixer.h"
#include "content/default_settings.h"
#include "content/scenes.h"
#include "content/sound_clips.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/audio_source.h"
#include "platform/racing/race_handler.h"
#include "platform/ui/pointer_events.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "support/alloc_counter.h"
#include "support/goal.h"

namespace {

using bench_support::allocations;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1 / 60.f;
constexpr int kDeviceRate = 44100;

const std::vector<content::SoundClip>& Clips() {
  static const std::vector<content::SoundClip> clips = content::SynthesizeClips();
  return clips;
}

// A scratch store in which the player has steering buttons and the nitrous upgrade: without them
// the HUD leaves NOS and the arrows out and there is nothing to hold.
struct ScratchPrefs {
  ScratchPrefs() : dir(std::filesystem::temp_directory_path() / "nightlane-bench-sound") {
    std::filesystem::remove_all(dir);
    prefs.emplace(dir);
    store::Prefs::Attach(&*prefs);
    store::Prefs::SetInt("ControllerType", 0);
    store::Prefs::SetFlag("StreetHatch (Clone)NOS", true);
  }
  ~ScratchPrefs() {
    store::Prefs::Detach();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::optional<store::PrefsStore> prefs;
};

void Highway(benchmark::State& state, int extraSources, const char* goal) {
  engine::LogCapture quiet;
  ScratchPrefs scratch;
  engine::Engine e(content::DefaultSettings());
  content::RegisterBuild(e);
  content::BuildHighwayScene(e, 0);
  for (int i = 0; i < 5 * 60 + 10; ++i) e.Tick(kFrame);  // past the intro
  for (const char* button : {"GAS", "NOS", "HANDLING_LEFT"}) {
    engine::GameObject* held = e.Find(button);
    if (!held) return state.SkipWithError((std::string("the HUD has no ") + button).c_str());
    ui::SendPointerDown(*held);
  }
  for (int i = 0; i < extraSources; ++i) {
    engine::GameObject& o = e.CreateObject("Traffic Sound");
    o.transform().SetPosition({i % 2 ? 3.4f : -3.4f, 0, 20.0f * static_cast<float>(i)});
    auto& s = o.AddComponent<media::AudioSource>();
    s.clip = content::clips::kEngine;
    s.loop = true;
    s.spatialBlend = 1;
    s.minDistance = 10;
    s.maxDistance = 150;
    s.Play();
  }
  media::AudioSource* whoosh = nullptr;
  if (engine::GameObject* o = e.Find("Near Miss Sound")) whoosh = o->GetComponent<media::AudioSource>();

  app::window::VoiceMixer mixer(kDeviceRate, content::kClipSampleRate);
  app::window::SoundPlayer player(mixer, Clips());
  std::vector<std::int16_t> buffer(2 * 1024);
  auto frame = [&](int i) {
    e.Tick(kFrame);
    if (whoosh && i % 30 == 0) whoosh->Play();
    const auto t0 = Clock::now();
    const long long a0 = allocations.load();
    player.Update(e);
    const long long made = allocations.load() - a0;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (i % 2 == 0) mixer.Mix(buffer.data(), 1024);  // keeps the hand-off queue drained, as the device does
    return std::pair{ms, made};
  };
  for (int i = 0; i < 120; ++i) frame(i);
  double totalMs = 0;
  long long totalAllocs = 0;
  int i = 0;
  for (auto _ : state) {
    const auto [ms, made] = frame(i++);
    totalMs += ms;
    totalAllocs += made;
    state.SetIterationTime(ms / 1000);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["sound_ms"] = totalMs / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(totalAllocs) / frames;
  state.counters["sources"] = static_cast<double>(e.Extension<media::AudioMixer>().sources().size());
  if (goal) bench_support::ReportGoal(state, goal, totalMs / frames, 0.2);
}

void BM_SoundFrameHighway(benchmark::State& state) { Highway(state, 0, nullptr); }
BENCHMARK(BM_SoundFrameHighway)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SoundFrameManySources(benchmark::State& state) {
  Highway(state, 32, "window sound per frame, 37 sources on the highway, ms");
}
BENCHMARK(BM_SoundFrameManySources)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MixBuffer(benchmark::State& state) {
  app::window::VoiceMixer mixer(kDeviceRate, content::kClipSampleRate);
  const content::SoundClip& note = Clips()[3];
  for (int v = 0; v < 8; ++v) {
    mixer.SetGain(v, 0.1f);
    mixer.Start(v, note.samples.data(), note.samples.size(), true);
  }
  std::vector<std::int16_t> buffer(2 * 1024);
  float pitch = 0.6f;
  const long long before = allocations.load();
  for (auto _ : state) {
    pitch = pitch > 2 ? 0.6f : pitch + 0.01f;
    for (int v = 0; v < 8; ++v) mixer.SetPitch(v, pitch + 0.05f * static_cast<float>(v));
    mixer.Mix(buffer.data(), 1024);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["allocs_per_buffer"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["realtime_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1024.0 / kDeviceRate,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
