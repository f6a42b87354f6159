#include "platform/engine/thread_reads.h"

namespace engine::detail {
namespace {

std::atomic<ReadRecord*> registry{nullptr};

// Gives the thread's record back when the thread ends. A raise from a destructor that runs after
// this one (another thread-local's) takes a record that is never given back: one record kept.
struct GiveBack {
  ReadRecord* record = nullptr;
  ~GiveBack() {
    if (!record) return;
    thisThreadReads = nullptr;
    record->taken.store(false, std::memory_order_release);
    record = nullptr;
    ended = true;
  }
  static inline constinit thread_local bool ended = false;
};
thread_local GiveBack giveBack;

ReadRecord& Own(ReadRecord& record) {
  if (!GiveBack::ended) giveBack.record = &record;
  thisThreadReads = &record;
  return record;
}

}  // namespace

ReadRecord& RegisterThisThread() {
  for (ReadRecord* r = registry.load(std::memory_order_acquire); r; r = r->next) {
    bool expected = false;
    if (!r->taken.load(std::memory_order_relaxed) &&
        r->taken.compare_exchange_strong(expected, true, std::memory_order_acquire, std::memory_order_relaxed))
      return Own(*r);
  }
  auto* made = new ReadRecord;
  made->taken.store(true, std::memory_order_relaxed);
  made->next = registry.load(std::memory_order_relaxed);
  while (!registry.compare_exchange_weak(made->next, made, std::memory_order_release, std::memory_order_relaxed)) {
  }
  return Own(*made);
}

bool NoneReading() {
  for (ReadRecord* r = registry.load(std::memory_order_acquire); r; r = r->next)
    if (r->depth.load() != 0) return false;
  return true;
}

}  // namespace engine::detail
