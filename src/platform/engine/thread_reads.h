#pragma once
// Internal to events (event.h): which threads are inside a raise, so that a writer knows when a
// handler list it has replaced can be freed.
//
// Contract:
//  - Every thread that raises gets a record, made on its first raise and handed to a later thread
//    once it ends; a record counts how deep in raises (or other reads of a handler list) its
//    thread is. Records are never freed: there are at most as many as threads alive at once.
//  - ReadScope counts the thread in with one sequentially consistent exchange on its own record
//    (a cache line no other thread writes) and out with a release store: no read-modify-write
//    on a line that raisers on other threads share, one fenced instruction per raise.
//  - NoneReading() is true when, at some moment during the call, no thread was inside a scope.
//    A writer that replaced a list (sequentially consistent) and then sees NoneReading() may free
//    it: a reader that loaded the list had counted itself in before loading it, and the writer's
//    read of its zero synchronises with the store that counted it out.
//  - Per-thread, not per-event: a raise of any event defers freeing for all, which costs memory
//    for a while (the next writer tries again), never correctness.
#include <atomic>

namespace engine::detail {

struct alignas(64) ReadRecord {
  std::atomic<unsigned> depth{0};
  std::atomic<bool> taken{false};
  ReadRecord* next = nullptr;  // the registry's list, push-only
};

// This thread's record: a constant-initialised pointer, so a raise reads it with one load.
inline constinit thread_local ReadRecord* thisThreadReads = nullptr;
// Takes a free record (or makes one) for this thread and gives it back when the thread ends.
ReadRecord& RegisterThisThread();
bool NoneReading();

class ReadScope {
 public:
  ReadScope() : record_(thisThreadReads ? *thisThreadReads : RegisterThisThread()) {
    record_.depth.exchange(record_.depth.load(std::memory_order_relaxed) + 1);
  }
  ~ReadScope() { record_.depth.store(record_.depth.load(std::memory_order_relaxed) - 1, std::memory_order_release); }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  ReadRecord& record_;
};

}  // namespace engine::detail
