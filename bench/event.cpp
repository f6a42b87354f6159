// Event raise costs: with no subscriber (target: one acquire load, no reader-count traffic) beside
// a bare atomic load, and with 10 subscribers (target <= 1.5 x) beside a loop over 10
// std::function handlers doing the same work, in the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <vector>

#include "platform/engine/event.h"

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

}  // namespace

BENCHMARK_MAIN();
