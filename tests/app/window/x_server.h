#pragma once
// A private X server (Xvfb) for the window tests, on a display number the server picks itself
// (-displayfd), so parallel test programs never collide. Stopped by its process id.
#include <string>
#include <vector>

#include <sys/types.h>

namespace window_test {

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
  pid_t pid_ = -1;
  std::string display_;
};

struct Run {
  int status = -1;  // exit status, -1 when killed by a signal
  std::string output;  // stdout and stderr
};

// Runs a shell command line; its stdin is /dev/null.
Run RunCommand(const std::string& command);

// A program started in the background with extra environment, its output to a file.
class Process {
 public:
  // env entries are "NAME=value" (an empty value unsets NAME).
  Process(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& outputFile);
  ~Process();  // kills it if still running
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  void Signal(int signal);
  // Exit status, -1 for killed by a signal or not finished within the timeout (then killed).
  int Wait(int timeoutSeconds);

 private:
  pid_t pid_ = -1;
};
std::string Quote(const std::string& s);

}  // namespace window_test
