#pragma once
// Two pieces of work timed side by side in one run, for a ratio that a busy machine does not skew:
// each benchmark iteration times one block of the measured work and one block of its baseline (the
// order alternating, so neither side always runs in the other's wake), and every figure is a
// median over the blocks. A block that a preemption or another process's burst hit is then an
// outlier that does not count, rather than a share of a total.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench_support {

struct PairedTimes {
  double measuredNs = 0;  // median time of one call of measured
  double baselineNs = 0;  // median time of one call of baseline
  double ratio = 0;       // median over the blocks of measured / baseline
};

inline double Median(std::vector<double>& values) {
  if (values.empty()) return 0;
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Calls measured() and baseline() callsPerBlock times each per benchmark iteration.
template <class Measured, class Baseline>
PairedTimes TimePaired(benchmark::State& state, int callsPerBlock, Measured&& measured, Baseline&& baseline) {
  using Clock = std::chrono::steady_clock;
  const auto timeBlock = [callsPerBlock](auto& work) {
    const auto start = Clock::now();
    for (int i = 0; i < callsPerBlock; ++i) work();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / callsPerBlock;
  };
  std::vector<double> measuredNs, baselineNs, ratios;
  for (auto* v : {&measuredNs, &baselineNs, &ratios}) v->reserve(1 << 16);
  bool measuredFirst = true;
  for (auto _ : state) {
    double m = 0, b = 0;
    if (measuredFirst) {
      m = timeBlock(measured);
      b = timeBlock(baseline);
    } else {
      b = timeBlock(baseline);
      m = timeBlock(measured);
    }
    measuredFirst = !measuredFirst;
    measuredNs.push_back(m);
    baselineNs.push_back(b);
    ratios.push_back(m / b);
  }
  return {Median(measuredNs), Median(baselineNs), Median(ratios)};
}

}  // namespace bench_support
