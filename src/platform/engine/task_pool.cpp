/*
 * Worker threads take jobs from one mutex-guarded queue in submission order and run them with the
 * lock released. Counted jobs raise inFlight_ when queued and lower it when they finish or are
 * dropped, and idle waiters watch that count. Stopping clears the queue and wakes the workers,
 * which exit once they find it empty; joining them is a separate step.
 */
#include "platform/engine/task_pool.h"

#include <string>
#include <system_error>

#include "platform/engine/log.h"

namespace engine {
namespace {

thread_local const std::atomic<bool>* currentStopFlag = nullptr;

}  // namespace

const std::atomic<bool>* TaskPool::CurrentStopFlag() { return currentStopFlag; }

TaskPool::TaskPool(unsigned threads) {
  if (threads == 0) threads = 1;
  workers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    try {
      workers_.emplace_back([this] { Run(); });
    } catch (const std::system_error& e) {
      if (workers_.empty()) throw TaskPoolError(std::string("no worker thread could be started: ") + e.what());
      Log::Error("Task pool: started " + std::to_string(workers_.size()) + " of " + std::to_string(threads) +
                 " worker threads (" + e.what() + "); running with " + std::to_string(workers_.size()));
      break;
    }
  }
}

TaskPool::~TaskPool() { Shutdown(); }

void TaskPool::Shutdown() {
  RequestStop();
  for (auto& t : workers_)
    if (t.joinable()) t.join();
}

void TaskPool::RequestStop() {
  stopRequested_.store(true, std::memory_order_release);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    int counted = 0;
    for (const Job& job : queue_) counted += job.counted ? 1 : 0;
    // Dropped jobs never reach the decrement in Run, so their share comes off here, while running
    // ones still subtract themselves: with one counted job running and three queued, the count
    // goes from 4 to 1.
    inFlight_.fetch_sub(counted, std::memory_order_acq_rel);
    queue_.clear();
  }
  wake_.notify_all();
  idle_.notify_all();
}

void TaskPool::Submit(std::function<void()> work) { Enqueue(std::move(work), true); }

void TaskPool::SubmitUncounted(std::function<void()> work) { Enqueue(std::move(work), false); }

void TaskPool::Enqueue(std::function<void()> work, bool counted) {
  {
    std::lock_guard lock(mutex_);
    // Tested under the same lock that RequestStop holds while clearing, so no job can enter the
    // queue afterwards.
    if (stopping_) return;
    if (counted) inFlight_.fetch_add(1, std::memory_order_acq_rel);
    queue_.push_back(Job{std::move(work), counted});
  }
  wake_.notify_one();
}

void TaskPool::Run() {
  currentStopFlag = &stopRequested_;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Past the wait, an empty queue means stopping_ is set.
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      job.work();
    } catch (...) {
      Log::EndedByException("background work");
    }
    if (!job.counted) continue;
    // Under the lock, so a waiter cannot test the count and then miss this notification.
    std::lock_guard lock(mutex_);
    // fetch_sub returns the count before the subtraction, so 1 means it has just reached zero.
    if (inFlight_.fetch_sub(1, std::memory_order_acq_rel) == 1) idle_.notify_all();
  }
}

bool TaskPool::WaitIdleUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return idle_.wait_until(lock, deadline, [this] { return inFlight_.load(std::memory_order_acquire) == 0; });
}

}  // namespace engine
