#pragma once
// A fixed set of worker threads for background work (HTTP requests, fetches).
// Contract:
//  - Submit is thread-safe. Work runs on a worker, never on the caller's thread.
//  - InFlight() counts work submitted and not yet finished; the headless host paces game time to
//    real time while it is non-zero. WaitIdleUntil blocks until it reaches zero or the deadline
//    passes, so a paced step ends as soon as the work does. Work posts its continuation before it
//    counts as finished, so a caller woken by the count finds the continuation queued. Work given
//    to SubmitUncounted is not counted.
//  - Shutdown (and destruction) drops work that has not started and joins the workers; Submit
//    after it does nothing. Work that throws is logged at error level; the worker carries on.
//  - Shutdown first raises the pool's stop flag, which work running on the pool reads through
//    CurrentStopFlag(): a transfer given it (http::Request::cancel) ends at once instead of holding
//    the join, and so the quit, for its whole time-out.
//  - When the system refuses a thread (a process limit), the pool runs with the workers it got and
//    logs how many at error level; with none at all the constructor throws TaskPoolError.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace engine {

struct TaskPoolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TaskPool {
 public:
  explicit TaskPool(unsigned threads = 2);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void Submit(std::function<void()> work);
  // Work whose outcome the game never waits on, nor sees (storing a first run's files): as Submit,
  // but not counted in InFlight(), so it never paces the game nor holds WaitIdleUntil.
  void SubmitUncounted(std::function<void()> work);
  // Idempotent. Must not be called from a worker.
  void Shutdown();
  // Shutdown's first half: raises the stop flag and drops the work not started, so the workers end
  // while the caller goes on; Shutdown then only joins them. Idempotent; from any thread.
  void RequestStop();
  int InFlight() const { return inFlight_.load(std::memory_order_acquire); }
  // On a worker: its pool's stop flag, true once Shutdown began. Elsewhere: null.
  static const std::atomic<bool>* CurrentStopFlag();
  // The workers running (fewer than asked when the system refused some).
  std::size_t Threads() const { return workers_.size(); }
  // True when nothing is in flight on return (false: the deadline passed first).
  bool WaitIdleUntil(std::chrono::steady_clock::time_point deadline);

 private:
  struct Job {
    std::function<void()> work;
    bool counted = true;
  };
  void Enqueue(std::function<void()> work, bool counted);
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;  // notified when inFlight_ reaches zero
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::atomic<bool> stopRequested_{false};
  std::atomic<int> inFlight_{0};
  std::vector<std::thread> workers_;
};

}  // namespace engine
