#include "platform/engine/task_pool.h"

#include "platform/engine/log.h"

namespace engine {

TaskPool::TaskPool(unsigned threads) {
  if (threads == 0) threads = 1;
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Run(); });
}

TaskPool::~TaskPool() { Shutdown(); }

void TaskPool::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    inFlight_.fetch_sub(static_cast<int>(queue_.size()), std::memory_order_acq_rel);
    queue_.clear();
  }
  wake_.notify_all();
  idle_.notify_all();
  for (auto& t : workers_)
    if (t.joinable()) t.join();
}

void TaskPool::Submit(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    inFlight_.fetch_add(1, std::memory_order_acq_rel);
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void TaskPool::Run() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      work();
    } catch (...) {
      Log::EndedByException("background work");
    }
    // Under the lock, so a waiter cannot test the count and then miss this notification.
    std::lock_guard lock(mutex_);
    if (inFlight_.fetch_sub(1, std::memory_order_acq_rel) == 1) idle_.notify_all();
  }
}

bool TaskPool::WaitIdleUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return idle_.wait_until(lock, deadline, [this] { return inFlight_.load(std::memory_order_acquire) == 0; });
}

}  // namespace engine
