/*
 * Turns signals into flags that the run polls, and wakes a blocked read through a pipe. The
 * handler sets a flag first and writes the byte after it, so whoever wakes finds the flag set. An
 * ending signal stays recorded for the rest of the run, while an interrupt lasts until
 * TakeInterrupt consumes it; until then ReadOrWake returns at once.
 */
#include "app/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

namespace app::stop_signals {
namespace {

// Lock-free atomics only: the handler may read and write nothing else.
std::atomic<int> ending{0};
std::atomic<bool> takeInterrupts{false};
std::atomic<bool> interrupted{false};
int wakeRead = -1;
int wakeWrite = -1;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler needs lock-free flags");

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int signal) {
  // The handler can land between a failed call and the test of its errno, so the write below must
  // not leave its own error behind.
  const int savedErrno = errno;
  if (signal == SIGINT && takeInterrupts.load()) {
    interrupted.store(true);
  } else {
    int none = 0;
    // Swaps only from 0: after SIGTERM a later SIGHUP leaves SIGTERM in place.
    ending.compare_exchange_strong(none, signal);
  }
  if (wakeWrite >= 0) {
    ssize_t n = ::write(wakeWrite, "!", 1);  // a full pipe is already awake
    (void)n;
  }
  errno = savedErrno;
}

void DrainWake() {
  char bytes[64];
  // Ends because the pipe is non-blocking: once empty, the read returns -1 instead of waiting.
  while (::read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

void Install() {
  static std::once_flag once;
  std::call_once(once, [] {
    int fds[2];
    // The pipe is ready before any handler is installed. If it cannot be made, both ends stay -1,
    // and a wait relies on poll failing with EINTR, which SA_RESTART does not prevent.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      wakeRead = fds[0];
      wakeWrite = fds[1];
    }
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kEndingSignals) ::sigaction(signal, &action, nullptr);
  });
}

int Ending() { return ending.load(); }

const char* Name(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

void TakeInterrupts(bool take) { takeInterrupts.store(take); }
bool Interrupted() { return interrupted.load(); }
bool TakeInterrupt() { return interrupted.exchange(false); }

ssize_t ReadOrWake(int fd, void* buffer, std::size_t size) {
  for (;;) {
    if (Ending() != 0 || Interrupted()) {
      errno = EINTR;
      return -1;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    if (::poll(fds, wakeRead >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (wakeRead >= 0 && (fds[1].revents & POLLIN)) DrainWake();
    if (fds[0].revents != 0) {
      ssize_t n = ::read(fd, buffer, size);
      // Input that poll announced may be gone by now; going round again waits for more and checks
      // the flags first.
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      return n;
    }
  }
}

NonBlockingInput::NonBlockingInput(int fd) : fd_(fd) {
  // Opening through /proc creates a new open file description, whereas dup would share the
  // non-blocking flag with the original.
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const int own = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own >= 0) {
    fd_ = own;
    own_ = true;
  }
}

NonBlockingInput::~NonBlockingInput() {
  if (own_) ::close(fd_);
}

void ResetForTesting() {
  ending.store(0);
  interrupted.store(false);
  if (wakeRead >= 0) DrainWake();
}

}  // namespace app::stop_signals
