#pragma once
// The arguments and environment of a program a test starts, made before the fork. A child forked
// from a test process with threads (a web server, Mesa's, a pool) may make only async-signal-safe
// calls until it execs: an allocation there (a string, setenv) can wait for ever on a lock another
// thread held at the fork. So everything is built here and the child only calls Exec.
#include <string>
#include <vector>

namespace test_support {

class ExecImage {
 public:
  // args[0] is the program's path. Each env entry "NAME=value" replaces NAME in this process's
  // environment, in order (a later one wins); "NAME=" removes it.
  ExecImage(std::vector<std::string> args, const std::vector<std::string>& env);
  ExecImage(const ExecImage&) = delete;  // argv and envp point into its own strings
  ExecImage& operator=(const ExecImage&) = delete;

  // In the child: execve, then _exit(127) if that fails. Async-signal-safe.
  [[noreturn]] void Exec() const;

  char* const* argv() const { return argv_.data(); }
  char* const* envp() const { return envp_.data(); }

 private:
  std::vector<std::string> args_, environment_;
  std::vector<char*> argv_, envp_;
};

}  // namespace test_support
