// The console as a tester meets it: the real executable on a pseudo-terminal, keys sent as a
// terminal sends them. And the other side of the contract: without a terminal, no line editor.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name)
      : path_(fs::temp_directory_path() / ("nightlane-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// `nightlane play` on a pseudo-terminal, with its own state and data folders.
class TerminalSession {
 public:
  TerminalSession(const fs::path& stateHome, const fs::path& dataDir) {
    winsize size{};
    size.ws_row = 50;
    size.ws_col = 200;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
      ::setenv("TERM", "xterm", 1);
      ::execl(NIGHTLANE_BINARY, "nightlane", "play", "--data-dir", dataDir.c_str(), "--set", "randomSeed=7", nullptr);
      ::_exit(127);
    }
  }
  ~TerminalSession() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  bool Started() const { return pid_ > 0; }
  void Send(const std::string& keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

  // Reads until text appears at or after `from` in the output; false after the time-out.
  bool WaitFor(const std::string& text, std::size_t from = 0, std::chrono::seconds timeout = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output_.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !ReadSome(deadline)) return false;
    }
    return true;
  }
  std::size_t Count(const std::string& text) const {
    std::size_t n = 0;
    for (std::size_t at = output_.find(text); at != std::string::npos; at = output_.find(text, at + 1)) ++n;
    return n;
  }

  // The exit status once the process ends; -1 after the time-out.
  int Exit(std::chrono::seconds timeout = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ReadSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    }
    return -1;
  }

  const std::string& Output() const { return output_; }

 private:
  bool ReadSome(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 1))) <= 0) return true;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;  // the process has gone
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string output_;
};

TEST(ConsoleOnATerminal, TabCompletesUpRepeatsAndTheHistoryOutlivesTheRun) {
  ScratchDir dir("console-tty");
  fs::path state = dir.Path() / "state";
  fs::path data = dir.Path() / "data";
  {
    TerminalSession tty(state, data);
    ASSERT_TRUE(tty.Started());
    ASSERT_TRUE(tty.WaitFor("nightlane> ")) << tty.Output();

    // "he" and Tab is help.
    tty.Send("he\t\r");
    ASSERT_TRUE(tty.WaitFor("Commands (help COMMAND")) << tty.Output();

    // Up brings back the last command.
    tty.Send("wait 4\r");
    tty.Send("scene\r");
    ASSERT_TRUE(tty.WaitFor("1 MainMenu")) << tty.Output();
    tty.Send("\x1b[A\r");
    std::size_t first = tty.Output().find("1 MainMenu");
    ASSERT_TRUE(tty.WaitFor("1 MainMenu", first + 1)) << tty.Output();

    // A button path with a space in it, completed in two steps: "EnableMenu " is common to the
    // menu's buttons, "ca" picks the garage.
    tty.Send("press Enab\t");
    tty.Send("ca\t\r");
    tty.Send("wait 0.5\r");
    std::size_t before = tty.Output().size();
    tty.Send("text garageCurrency\r");
    ASSERT_TRUE(tty.WaitFor("\n5000", before)) << tty.Output();
    EXPECT_EQ(tty.Output().find("no object"), std::string::npos) << tty.Output();

    tty.Send("quit\r");
    EXPECT_EQ(tty.Exit(), 0) << tty.Output();
  }

  fs::path history = state / "nightlane" / "history";
  ASSERT_TRUE(fs::exists(history));
  struct stat st {};
  ASSERT_EQ(::stat(history.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(history.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::ifstream in(history);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("EnableMenu\\040carSelectionMenu"), std::string::npos) << text.str();

  // The next run starts with that history: Up is the "quit" that ended the last one.
  TerminalSession again(state, data);
  ASSERT_TRUE(again.WaitFor("nightlane> ")) << again.Output();
  again.Send("\x1b[A\r");
  EXPECT_EQ(again.Exit(), 0) << again.Output();
  ASSERT_EQ(::stat(history.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Scripts and CI read standard input from a pipe or a file: the built-in tour runs, and the line
// editor (and its history file) is never reached.
TEST(ConsoleOnATerminal, WithoutATerminalNoLineEditorIsStarted) {
  ScratchDir dir("console-pipe");
  std::string command = "XDG_STATE_HOME='" + (dir.Path() / "state").string() + "' HOME='" + dir.Path().string() + "' '" +
                        NIGHTLANE_BINARY + "' play --data-dir '" + (dir.Path() / "data").string() + "' < /dev/null 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
  int status = ::pclose(p);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("1 MainMenu"), std::string::npos) << output;
  EXPECT_EQ(output.find("nightlane> "), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir.Path() / "state")) << "no history without a terminal";
  EXPECT_FALSE(fs::exists(dir.Path() / ".local" / "state"));
}

// The history is bounded: a long one loaded at start keeps its newest lines, and the file written
// back holds no more than the limit.
TEST(ConsoleOnATerminal, HistoryKeepsItsNewestThousandLines) {
  ScratchDir dir("console-history");
  fs::path history = dir.Path() / "state" / "nightlane" / "history";
  fs::create_directories(history.parent_path());
  {
    std::ofstream out(history);
    out << "_HiStOrY_V2_\n";
    for (int i = 1; i <= 1500; ++i) out << "frames\\040" << i << "\n";
  }
  TerminalSession tty(dir.Path() / "state", dir.Path() / "data");
  ASSERT_TRUE(tty.WaitFor("nightlane> ")) << tty.Output();
  tty.Send("quit\r");
  ASSERT_EQ(tty.Exit(), 0) << tty.Output();

  std::ifstream in(history);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1001u) << "the header and 1000 lines";
  EXPECT_EQ(lines[1], "frames\\040502");
  EXPECT_EQ(lines.back(), "quit");
}

}  // namespace
