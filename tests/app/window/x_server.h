#pragma once
// A private X server (Xvfb) for the window tests, on a display number the server picks itself
// (-displayfd), so parallel test programs never collide. Stopped by its process id.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace window_test {

class Process;

class XServer {
 public:
  // Starts Xvfb with one screen of this size ("WxHxDepth"); display() is empty when it could not
  // start. The default is tall enough for the 540x960 window at its full size (it takes at most
  // 90 % of the screen's height).
  explicit XServer(const std::string& screen = "1280x1280x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }  // ":N"

 private:
  std::unique_ptr<Process> server_;
  std::string display_;
};

struct Run {
  int status = -1;  // exit status, -1 when killed by a signal
  std::string output;  // stdout and stderr
};

// Runs a shell command line; its stdin is /dev/null.
Run RunCommand(const std::string& command);

// A program started in the background with extra environment, its output to a file. The test
// process may have threads (a web server, Mesa's): everything the child needs is made before the
// fork, and the child makes only async-signal-safe calls until it execs.
class Process {
 public:
  // args[0] is the program's path (OnPath finds one); env entries are "NAME=value" (an empty value
  // unsets NAME).
  Process(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& outputFile);
  ~Process();  // kills it if still running
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  void Signal(int signal);
  // Exit status, -1 for killed by a signal or not finished within the timeout (then killed).
  int Wait(int timeoutSeconds);
  // Without waiting: true once it has ended, with its exit status (-1: killed by a signal).
  bool Ended(int& status);

 private:
  pid_t pid_ = -1;
};
std::string Quote(const std::string& s);
// The path of the program `name` runs: name itself when it holds a '/', else the first executable of
// that name on PATH; empty when there is none.
std::string OnPath(const std::string& name);

// A suite of tests that share one Xvfb server, each with a scratch folder of its own
// (temp/<prefix><pid>-<test name>, kept when the test fails). A test skips when Xvfb cannot start.
class XvfbTest : public testing::Test {
 protected:
  explicit XvfbTest(std::string prefix) : prefix_(std::move(prefix)) {}
  static void SetUpTestSuite() { server_ = new XServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (server_->display().empty()) GTEST_SKIP() << "Xvfb could not start";
    dir_ = std::filesystem::temp_directory_path() /
           (prefix_ + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir_);
  }

  static inline XServer* server_ = nullptr;
  std::filesystem::path dir_;

 private:
  std::string prefix_;
};

}  // namespace window_test
