#pragma once
// One row of the table that scripts/bench ends with: a figure, its goal and its value now, both
// measured by the benchmark that reports it (a ratio's two sides in the same run). Every goal is an
// upper bound: now <= goal meets it. The row travels in the benchmark's JSON output as its label
// ("goal: <figure>") and two counters, "now" and "goal"; nl_bench_summary (summary.cpp) collects
// the rows of every program. One row per benchmark.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace bench_support {

inline void ReportGoal(benchmark::State& state, std::string_view figure, double now, double goal) {
  state.SetLabel("goal: " + std::string(figure));
  state.counters["now"] = now;
  state.counters["goal"] = goal;
}

}  // namespace bench_support
