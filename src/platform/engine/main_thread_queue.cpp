/*
 * Passes callbacks to the main thread through two vectors: Post appends to one under the lock, and
 * DrainPending swaps it with the other, empty one and runs the batch unlocked, so work may itself
 * call Post.
 */
#include "platform/engine/main_thread_queue.h"

#include "platform/engine/log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(work));
  hasPending_.store(true, std::memory_order_release);
}

std::size_t MainThreadQueue::DrainPending() {
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return 0;
    running_.swap(pending_);
    hasPending_.store(false, std::memory_order_relaxed);
  }
  for (auto& work : running_) {
    try {
      work();
    } catch (...) {
      Log::EndedByException("main-thread work");
    }
  }
  std::size_t n = running_.size();
  // Leaves it empty for the next swap but keeps its capacity.
  running_.clear();
  return n;
}

bool MainThreadQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

}  // namespace engine
