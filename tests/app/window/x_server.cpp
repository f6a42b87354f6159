/*
 * Runs programs for the window tests, among them a virtual X server. The server's constructor
 * launches Xvfb through Process and blocks on a pipe until the display number arrives; its
 * destructor asks the server to quit and then waits for it. Process holds one child by its process
 * id, and a value of -1 there means there is no child left to signal or reap.
 */
#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/exec_image.h"

namespace window_test {

XServer::XServer(const std::string& screen) {
  const std::string xvfb = OnPath("Xvfb");
  int fds[2];
  if (xvfb.empty() || pipe(fds) != 0) return;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // the server keeps only the end it writes its number to
  server_ = std::make_unique<Process>(
      std::vector<std::string>{xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                               "-noreset"},
      std::vector<std::string>{}, "/dev/null");
  // With the parent's copy of the write end still open, a server that dies early would give no
  // end-of-file, and the loop below would sit out its timeout.
  close(fds[1]);
  // The server writes its display number once it accepts connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The ten seconds apply to each byte, not to the whole number.
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
  if (!server_) return;
  server_->Signal(SIGTERM);
  server_->Wait(10);  // killed if it has not gone by then
}

std::string OnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    // Without a colon, find gives npos and min takes the rest of the string: "/a:/b" yields /a,
    // then /b. An empty entry before a colon stands for the current directory.
    const std::size_t colon = std::min(dirs.find(':'), dirs.size());
    const std::string candidate = std::string(colon == 0 ? std::string_view(".") : dirs.substr(0, colon)) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    dirs.remove_prefix(std::min(colon + 1, dirs.size()));
  }
  return {};
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Run RunCommand(const std::string& command) {
  Run r;
  FILE* p = popen((command + " </dev/null 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

Process::Process(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& outputFile) {
  const test_support::ExecImage image(args, env);
  pid_ = fork();
  // The parent leaves here, and so does a failed fork with -1; only the child goes on.
  if (pid_ != 0) return;
  int devnull = open("/dev/null", O_RDONLY);
  int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(devnull, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  image.Exec();
}

Process::~Process() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

void Process::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

bool Process::Ended(int& status) {
  if (pid_ <= 0) return true;
  int raw = 0;
  if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
  // The id is forgotten once reaped, since the system may reuse it and a later kill would hit
  // another process.
  pid_ = -1;
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return true;
}

int Process::Wait(int timeoutSeconds) {
  if (pid_ <= 0) return -1;
  // Twenty polls of 50 ms make a second, so a timeout of 10 gives 200 tries.
  for (int waited = 0; waited < timeoutSeconds * 20; ++waited) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    usleep(50'000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return -1;
}

}  // namespace window_test
