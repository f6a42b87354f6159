/*
 * Runs a program through the shell with popen, collecting its output and exit status, and builds
 * the nightlane calls on top of that.
 */
#include "support/run_program.h"

#include <sys/wait.h>

#include <cstdio>

namespace test_support {
namespace {

// Inside single quotes the shell treats everything literally except the quote itself, which is
// written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& args) {
  std::string command;
  for (const std::string& a : args) command += (command.empty() ? "" : " ") + ShellQuoted(a);
  command += " </dev/null 2>&1";
  ProgramRun run;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return run;
  char buffer[4096];
  // Reads to the end before pclose, since closing the pipe early would lose output and could stop
  // the program with SIGPIPE.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) run.output.append(buffer, n);
  const int raw = ::pclose(p);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

ProgramRun RunNightlane(const std::vector<std::string>& args) {
  std::vector<std::string> all{NIGHTLANE_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(all);
}

std::string StoredPref(const std::filesystem::path& dataDir, const std::string& key) {
  return RunNightlane({"prefs", "--data-dir", dataDir.string(), "get", key}).output;
}

}  // namespace test_support
