#pragma once
// What the post-processing benchmarks share: a 1080×1920 portrait frame of noise, and the report
// of a frame's time as a ratio to memcpy of the same frame, timed in the same run right after it
// ("x_memcpy"), with the allocations per frame ("allocs_per_frame", 0 once warm on one thread).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include "platform/post/image.h"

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

}  // namespace bench_support
