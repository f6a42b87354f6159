// Event raise costs: with no subscriber (target: one acquire load, no reader-count traffic) beside
// a bare atomic load, and with 10 subscribers beside a loop over 10 std::function handlers doing
// the same work. raise_10_subscribers_vs_std_function_loop alternates the two in blocks in one run
// (support/paired_timing.h: medians over the blocks). The handlers are bound with the member as a
// template argument, as the game binds them. Goal (the summary table, support/goal.h): the raise
// <= 1.2x the loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <vector>

#include "platform/engine/event.h"
#include "support/goal.h"
#include "support/paired_timing.h"

namespace {

struct Counter {
  long total = 0;
  void Add(int v) { total += v; }
};

void raise_no_subscriber(benchmark::State& state) {
  engine::Event<int> event;
  for (auto _ : state) event.Raise(1);
}
BENCHMARK(raise_no_subscriber);

void raise_no_subscriber_baseline_acquire_load(benchmark::State& state) {
  std::atomic<void*> list{nullptr};
  for (auto _ : state) benchmark::DoNotOptimize(list.load(std::memory_order_acquire));
}
BENCHMARK(raise_no_subscriber_baseline_acquire_load);

void raise_10_subscribers(benchmark::State& state) {
  engine::Event<int> event;
  std::vector<Counter> counters(10);
  for (auto& c : counters) event.Subscribe(engine::Delegate<void(int)>::Bind<&Counter::Add>(&c));
  for (auto _ : state) event.Raise(1);
  benchmark::DoNotOptimize(counters[9].total);
}
BENCHMARK(raise_10_subscribers);

void raise_10_subscribers_baseline_std_function_loop(benchmark::State& state) {
  std::vector<Counter> counters(10);
  std::vector<std::function<void(int)>> handlers;
  for (auto& c : counters) handlers.emplace_back([&c](int v) { c.Add(v); });
  for (auto _ : state) {
    for (const auto& h : handlers) h(1);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(counters[9].total);
}
BENCHMARK(raise_10_subscribers_baseline_std_function_loop);

void raise_10_subscribers_vs_std_function_loop(benchmark::State& state) {
  constexpr int kBlock = 256;  // raises per timed block, each side
  std::vector<Counter> counters(10);
  engine::Event<int> event;
  for (auto& c : counters) event.Subscribe(engine::Delegate<void(int)>::Bind<&Counter::Add>(&c));
  std::vector<std::function<void(int)>> handlers;
  for (auto& c : counters) handlers.emplace_back([&c](int v) { c.Add(v); });
  const bench_support::PairedTimes times = bench_support::TimePaired(
      state, kBlock,
      [&] {
        event.Raise(1);
        benchmark::ClobberMemory();
      },
      [&] {
        for (const auto& h : handlers) h(1);
        benchmark::ClobberMemory();
      });
  benchmark::DoNotOptimize(counters[9].total);
  state.counters["raise_ns"] = times.measuredNs;
  state.counters["loop_ns"] = times.baselineNs;
  bench_support::ReportGoal(state, "event raise, 10 subscribers, x a std::function loop", times.ratio, 1.2);
}
BENCHMARK(raise_10_subscribers_vs_std_function_loop);

}  // namespace

BENCHMARK_MAIN();
