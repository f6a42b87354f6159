// LD_PRELOAD shim for benchmarks: counts the fsync and fdatasync calls of a whole process (SQLite's
// included) and, at exit, writes the count as decimal text to the file named by
// NIGHTLANE_FSYNC_COUNT_FILE. The calls themselves still reach the real functions.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> calls{0};

template <class Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

struct Report {
  ~Report() {
    const char* file = std::getenv("NIGHTLANE_FSYNC_COUNT_FILE");
    if (file == nullptr) return;
    int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    char text[32];
    int n = std::snprintf(text, sizeof text, "%ld\n", calls.load());
    if (n > 0) (void)!::write(fd, text, static_cast<std::size_t>(n));
    ::close(fd);
  }
} report;

}  // namespace

extern "C" int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  calls.fetch_add(1, std::memory_order_relaxed);
  return real(fd);
}

extern "C" int fdatasync(int fd) {
  static auto real = Real<int (*)(int)>("fdatasync");
  calls.fetch_add(1, std::memory_order_relaxed);
  return real(fd);
}
