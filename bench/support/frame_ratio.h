#pragma once
// What the post-processing benchmarks share: a 1080×1920 portrait frame of noise, and the report
// of a frame's time as a ratio to memcpy of the same frame, timed in the same run right after it
// ("x_memcpy"), with the allocations per frame ("allocs_per_frame", 0 once warm on one thread).
// Include from the program's one .cpp (it brings the allocation counter).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>

#include "platform/post/image.h"
#include "platform/post/post_process_stack.h"
#include "support/alloc_counter.h"

namespace bench_support {

constexpr int kFrameWidth = 1080;
constexpr int kFrameHeight = 1920;

inline post::Image NoiseFrame() {
  post::Image frame(kFrameWidth, kFrameHeight);
  std::mt19937 random(12345);
  for (auto& byte : frame.pixels) byte = static_cast<std::uint8_t>(random() & 0xFF);
  return frame;
}

// ns per memcpy of the frame, over as many copies as the benchmark ran frames (at most 200).
inline double MemcpyNs(const post::Image& source, post::Image& destination, long long frames) {
  const long long copies = std::clamp(frames, 10LL, 200LL);
  destination.Resize(source.width, source.height);
  const auto start = std::chrono::steady_clock::now();
  for (long long i = 0; i < copies; ++i) {
    std::memcpy(destination.pixels.data(), source.pixels.data(), source.pixels.size());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
         static_cast<double>(copies);
}

inline void ReportFrames(benchmark::State& state, std::chrono::steady_clock::duration elapsed, long long allocs,
                         const post::Image& source, post::Image& destination) {
  const double frames = static_cast<double>(state.iterations());
  const double ns = std::chrono::duration<double, std::nano>(elapsed).count() / frames;
  const double memcpyNs = MemcpyNs(source, destination, state.iterations());
  state.counters["memcpy_us"] = benchmark::Counter(memcpyNs / 1000.0);
  state.counters["x_memcpy"] = benchmark::Counter(ns / memcpyNs);
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / frames);
}

// Times stack.Render over a noise frame once per benchmark loop, after three warm frames, and
// reports it as above; `effect` names the one effect the stack must run (skipped otherwise).
inline void TimeStackFrames(benchmark::State& state, post::PostProcessStack& stack, const char* effect) {
  const post::Image source = NoiseFrame();
  post::Image destination;
  for (int i = 0; i < 3; ++i) stack.Render(source, destination);  // warm
  if (stack.LastRun().size() != 1 || *stack.LastRun().front() != effect)
    state.SkipWithError((std::string("the stack did not run ") + effect + " alone").c_str());

  const long long before = allocations.load();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    stack.Render(source, destination);
    benchmark::ClobberMemory();
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ReportFrames(state, elapsed, allocations.load() - before, source, destination);
}

}  // namespace bench_support
