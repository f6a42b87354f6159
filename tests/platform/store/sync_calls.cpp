#include "platform/store/sync_calls.h"

#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<long> calls{0};

template <class Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  calls.fetch_add(1, std::memory_order_relaxed);
  return next(fd);
}

extern "C" int fdatasync(int fd) {
  static const auto next = Next<int (*)(int)>("fdatasync");
  calls.fetch_add(1, std::memory_order_relaxed);
  return next(fd);
}

namespace store_test {

long SyncCalls() { return calls.load(std::memory_order_relaxed); }

}  // namespace store_test
