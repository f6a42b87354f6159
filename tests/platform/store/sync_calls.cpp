/*
 * Counts the program's fsync and fdatasync calls and passes them on to the next definition in
 * symbol lookup order, except that an fsync first uses up one pending failure, if there is one,
 * and returns EIO instead.
 */
#include "platform/store/sync_calls.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<long> calls{0};
std::atomic<int> failing{0};

// True when this call is one of those FailNextSyncs asked to fail.
bool Fails() {
  int left = failing.load(std::memory_order_relaxed);
  // A lost exchange reloads left, so racing calls never spend the same failure: with 1 left, one
  // caller takes it and the other reads 0 and passes.
  while (left > 0 && !failing.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
  }
  return left > 0;
}

template <class Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  calls.fetch_add(1, std::memory_order_relaxed);
  if (Fails()) {
    errno = EIO;
    return -1;
  }
  return next(fd);
}

extern "C" int fdatasync(int fd) {
  static const auto next = Next<int (*)(int)>("fdatasync");
  calls.fetch_add(1, std::memory_order_relaxed);
  return next(fd);
}

namespace store_test {

long SyncCalls() { return calls.load(std::memory_order_relaxed); }

void FailNextSyncs(int count) { failing.store(count, std::memory_order_relaxed); }

}  // namespace store_test
