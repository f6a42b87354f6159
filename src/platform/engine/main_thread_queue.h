#pragma once
// Work posted from any thread to run on the main thread, drained once per frame.
// Posting is thread-safe; Drain runs on the main thread only. Work posted while draining runs at
// the next drain, so a continuation that posts again cannot starve the frame. Work that throws is
// logged at error level and the rest still runs. A drain with nothing posted takes no lock (an
// acquire load of a flag), so an idle frame costs no mutex traffic.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  MainThreadQueue() {
    pending_.reserve(64);
    running_.reserve(64);
  }
  void Post(std::function<void()> work);
  // Runs everything posted before the call; returns how many ran. Inline: most frames have none.
  std::size_t Drain() { return hasPending_.load(std::memory_order_acquire) ? DrainPending() : 0; }
  bool Empty() const;

 private:
  std::size_t DrainPending();
  mutable std::mutex mutex_;
  std::atomic<bool> hasPending_{false};  // pending_ is non-empty; written under mutex_
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};

}  // namespace engine
