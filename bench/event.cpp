// Event raise costs: with no subscriber (target: one acquire load, no reader-count traffic) beside
// a bare atomic load, and with 10 subscribers beside a loop over 10 std::function handlers doing
// the same work. raise_10_subscribers_vs_std_function_loop alternates the two in blocks in one run.
// Goal (the summary table, support/goal.h): the raise <= 1.2x the loop (it has been 1.13x; keep it).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/engine/event.h"
#include "support/goal.h"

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
  for (auto& c : counters) event.Subscribe(engine::Delegate<void(int)>::Bind(&c, &Counter::Add));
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
  using Clock = std::chrono::steady_clock;
  std::vector<Counter> counters(10);
  engine::Event<int> event;
  for (auto& c : counters) event.Subscribe(engine::Delegate<void(int)>::Bind(&c, &Counter::Add));
  std::vector<std::function<void(int)>> handlers;
  for (auto& c : counters) handlers.emplace_back([&c](int v) { c.Add(v); });
  Clock::duration raiseTime{}, loopTime{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      event.Raise(1);
      benchmark::ClobberMemory();
    }
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      for (const auto& h : handlers) h(1);
      benchmark::ClobberMemory();
    }
    auto t2 = Clock::now();
    raiseTime += t1 - t0;
    loopTime += t2 - t1;
  }
  benchmark::DoNotOptimize(counters[9].total);
  const double raises = kBlock * static_cast<double>(state.iterations());
  state.counters["raise_ns"] = std::chrono::duration<double, std::nano>(raiseTime).count() / raises;
  state.counters["loop_ns"] = std::chrono::duration<double, std::nano>(loopTime).count() / raises;
  bench_support::ReportGoal(state, "event raise, 10 subscribers, x a std::function loop",
                            static_cast<double>(raiseTime.count()) / static_cast<double>(loopTime.count()), 1.2);
}
BENCHMARK(raise_10_subscribers_vs_std_function_loop);

}  // namespace

BENCHMARK_MAIN();
