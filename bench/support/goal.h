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

// A floor: a figure with no goal that shows how fast this machine ran in this run (an empty engine
// frame, a window that only clears and presents), listed under the table so its rows can be read
// against the machine's state. Travels as the label "floor: <figure>" and the counter "now".
inline void ReportFloor(benchmark::State& state, std::string_view figure, double now) {
  state.SetLabel("floor: " + std::string(figure));
  state.counters["now"] = now;
}

// A figure that could not be measured here (a window benchmark without a display): the table lists
// it as "skipped: <why>" and the run does not fail for it.
inline void SkipGoal(benchmark::State& state, std::string_view figure, std::string_view why) {
  state.SetLabel("goal: " + std::string(figure));
  state.SkipWithError(("skipped: " + std::string(why)).c_str());
}

}  // namespace bench_support
