/*
 * Runs a program on a pseudo-terminal and lets a test type keys, wait for text and collect the
 * exit status. Everything read from the terminal is appended to output_ by ReadSome, and the
 * waiting methods search that growing text. Exit reaps the child and sets exited_, after which
 * neither Signal nor the destructor touches the process id.
 */
#include "support/terminal_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "support/exec_image.h"

namespace test_support {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& name)
    : path_(fs::temp_directory_path() / ("nightlane-" + name + "-" + std::to_string(::getpid()))) {
  // Clears what an earlier process with the same id may have left behind.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code form reports failure without throwing, which a destructor must not do.
  fs::remove_all(path_, ec);
}

TerminalSession::TerminalSession(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  // The caller's entries come after this one, so a TERM among them replaces xterm.
  std::vector<std::string> assignments{"TERM=xterm"};
  assignments.insert(assignments.end(), env.begin(), env.end());
  const ExecImage image(args, assignments);
  winsize size{};
  size.ws_row = 50;
  size.ws_col = 200;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) image.Exec();
}

TerminalSession::~TerminalSession() {
  // Once reaped, the id may belong to another process, so it must not be signalled again.
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

bool TerminalSession::Send(const std::string& keys) {
  return ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

void TerminalSession::Signal(int signal) {
  if (pid_ > 0 && !exited_) ::kill(pid_, signal);
}

bool TerminalSession::WaitFor(const std::string& text, std::size_t from, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Searches all text since from on every pass, so a match split across two reads is still found,
  // and text that had already arrived succeeds at once.
  while (output_.find(text, from) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline || !ReadSome(deadline)) return false;
  }
  return true;
}

std::size_t TerminalSession::Count(const std::string& text) const {
  std::size_t n = 0;
  // Moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
  for (std::size_t at = output_.find(text); at != std::string::npos; at = output_.find(text, at + 1)) ++n;
  return n;
}

bool TerminalSession::Command(const std::string& line, std::chrono::seconds timeout) {
  constexpr const char* kPrompt = "nightlane> ";
  // Counted before sending, as earlier prompts stay in output_. With two prompts seen, the command
  // is done when a third appears.
  const std::size_t prompts = Count(kPrompt);
  if (!Send(line + "\r")) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Count(kPrompt) <= prompts) {
    if (std::chrono::steady_clock::now() > deadline || !ReadSome(deadline)) return false;
  }
  return true;
}

// The master side reads the terminal's modes as the program set them on its side.
bool TerminalSession::WaitForKeyByKeyInput(std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    termios modes{};
    if (::tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) == 0) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Doubles as the pause between checks and keeps draining output meanwhile.
    ReadSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
  }
}

int TerminalSession::Exit(std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      // exited_ must be set first: it makes a quiet 20 ms return false from ReadSome and so ends
      // this loop, which gathers the last output.
      while (ReadSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(20))) {
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Reading between checks keeps the program from blocking on a full terminal buffer and so
    // never exiting.
    ReadSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
  }
  return -1;
}

// False when nothing more will come (the program has gone) or nothing came before the deadline.
bool TerminalSession::ReadSome(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd p{master_, POLLIN, 0};
  // The wait is at least 1 ms because a negative timeout makes poll wait for ever. A quiet poll
  // returns true while the program has not been reaped, leaving the caller to check its own
  // deadline.
  if (::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 1))) <= 0) return !exited_;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  // On Linux this read fails once the program's side of the terminal is closed, so an error here
  // counts as the end of output.
  if (n <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

std::vector<std::string> PlayArgs(const fs::path& dataDir, const std::vector<std::string>& extra) {
  // The fixed seed gives every session the same random sequence to start from.
  std::vector<std::string> args{NIGHTLANE_BINARY, "play", "--data-dir", dataDir.string(), "--set", "randomSeed=7"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

std::vector<std::string> StateEnv(const fs::path& stateHome) { return {"XDG_STATE_HOME=" + stateHome.string()}; }

}  // namespace test_support
