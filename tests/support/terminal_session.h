#pragma once
// A program on a pseudo-terminal, driven as a tester at a terminal drives it: keys sent as the
// terminal sends them, output read as it appears. For the console's tests and the signal tests.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// A fresh folder under the temporary directory, removed with everything in it at the end.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class TerminalSession {
 public:
  // Runs args[0] (a path) with args on a 200x50 terminal; env entries "NAME=value" are set for it
  // (TERM is xterm unless one names it), "NAME=" removes NAME.
  explicit TerminalSession(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  // Kills the program (SIGKILL) if it still runs.
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool Started() const { return pid_ > 0; }
  // Writes keys to the terminal; false when they could not all be written.
  bool Send(const std::string& keys);
  void Signal(int signal);

  // Reads until text appears at or after `from` in the output; false after the time-out.
  bool WaitFor(const std::string& text, std::size_t from = 0, std::chrono::seconds timeout = std::chrono::seconds(20));
  std::size_t Count(const std::string& text) const;
  // Types line and Enter at the console, then waits for its next prompt ("nightlane> "), as a
  // tester does: keys typed ahead of the prompt go through the terminal's own line handling.
  bool Command(const std::string& line, std::chrono::seconds timeout = std::chrono::seconds(20));
  // Waits until the program reads the terminal key by key (a line editor has switched it out of
  // line mode, so Ctrl-D is a key, not the line discipline's end of file); false after the time-out.
  bool WaitForKeyByKeyInput(std::chrono::seconds timeout = std::chrono::seconds(20));
  // The exit status once the program ends; -1 when a signal killed it or after the time-out.
  int Exit(std::chrono::seconds timeout = std::chrono::seconds(20));

  const std::string& Output() const { return output_; }

 private:
  bool ReadSome(std::chrono::steady_clock::time_point deadline);

  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string output_;
};

// `nightlane play` on a terminal with its own state (history) and data folders; extra arguments
// follow.
std::vector<std::string> PlayArgs(const std::filesystem::path& dataDir, const std::vector<std::string>& extra = {});
std::vector<std::string> StateEnv(const std::filesystem::path& stateHome);

}  // namespace test_support
