#pragma once
// The signals that end a run: SIGTERM, SIGHUP and SIGINT end every host the way `quit` does (the
// run stops between two frames, the session shuts down and saves, the data-directory lock is
// released) and the process exits 128 + the signal's number. A phone's system ends a game without
// asking, and a closed terminal or a `kill` must not lose what the player earned.
//
// Contract:
// - Install() once, before the session starts; the handlers only set flags and write one byte to a
//   pipe (async-signal-safe), so any thread may take the signal. SA_RESTART is set: other blocking
//   calls go on; the hosts poll Ending() between frames and a blocked read waits through
//   ReadOrWake(), which the pipe wakes.
// - The first ending signal wins; later ones change nothing (a shutdown that hangs needs SIGKILL).
// - While interrupts are taken (the interactive console), SIGINT — Ctrl-C in the terminal — does not
//   end the run: it interrupts the running command (Interrupted()) or, at the prompt, clears the
//   line. SIGTERM and SIGHUP still end it.
#include <cstddef>
#include <sys/types.h>

namespace app::stop_signals {

void Install();

// The signal that asked the run to end; 0 while none has.
int Ending();
// 128 + Ending(): the exit status of a run a signal ended.
inline int ExitStatus() { return 128 + Ending(); }
// "SIGTERM", "SIGINT", "SIGHUP".
const char* Name(int signal);

// Whether SIGINT interrupts commands instead of ending the run.
void TakeInterrupts(bool take);
// A SIGINT taken as an interrupt and not yet consumed.
bool Interrupted();
// Consumes the pending interrupt; true when there was one.
bool TakeInterrupt();

// read(2) on fd that also returns when a signal arrives: the bytes read (0 at end of input), or -1
// with errno EINTR when a signal came first (what it asked for is in Ending() / Interrupted()), or
// -1 with the read's own errno. fd should be non-blocking (OpenNonBlocking): Ctrl-C makes the
// terminal drop what it held, so input that poll saw may be gone by the read, which must not block.
ssize_t ReadOrWake(int fd, void* buffer, std::size_t size);

// A non-blocking descriptor of its own for what fd reads (the terminal), so the flag never reaches
// the shell that shares fd; fd itself when that cannot be opened.
class NonBlockingInput {
 public:
  explicit NonBlockingInput(int fd);
  ~NonBlockingInput();
  NonBlockingInput(const NonBlockingInput&) = delete;
  NonBlockingInput& operator=(const NonBlockingInput&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
  bool own_ = false;
};

// Tests only: forget every signal received (the handlers stay).
void ResetForTesting();

}  // namespace app::stop_signals
