// A run ended by a signal — the system ending the game, `kill`, a closed terminal — ends as `quit`
// does: the store is saved, the data-directory lock is released, and the exit status is 128 + the
// signal. Each ending signal, in each headless way of playing (a script; the console at its prompt
// and in the middle of a long command); the window host's cases are in tests/app/window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "support/run_program.h"
#include "support/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScratchDir;
using test_support::TerminalSession;


bool LockIsFree(const fs::path& dataDir) {
  const int fd = ::open((dataDir / ".lock").c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

enum class Host { Script, ConsolePrompt, ConsoleCommand };

struct Case {
  Host host;
  int signal;
  const char* name;
};

// The console takes SIGINT as Ctrl-C (tests/app/console_terminal_test.cpp): it never ends the run.
const Case kCases[] = {
    {Host::Script, SIGTERM, "ScriptSIGTERM"},         {Host::Script, SIGINT, "ScriptSIGINT"},
    {Host::Script, SIGHUP, "ScriptSIGHUP"},           {Host::ConsolePrompt, SIGTERM, "ConsolePromptSIGTERM"},
    {Host::ConsolePrompt, SIGHUP, "ConsolePromptSIGHUP"}, {Host::ConsoleCommand, SIGTERM, "ConsoleWaitSIGTERM"},
    {Host::ConsoleCommand, SIGHUP, "ConsoleWaitSIGHUP"},
};

class SignalEndsTheRunAsQuitDoes : public testing::TestWithParam<Case> {};

// The mode the player chose is only in memory until the session saves: it is the witness.
TEST_P(SignalEndsTheRunAsQuitDoes, StoreSavedLockReleasedExitStatus128PlusTheSignal) {
  const Case c = GetParam();
  ScratchDir dir(std::string("signal-") + c.name);
  const fs::path data = dir.Path() / "data";
  const fs::path script = dir.Path() / "run.nls";
  std::ofstream(script) << "wait 4\npress SelectMode 2\nscene\nwait 86400\n";

  // On a terminal either way, so the output arrives line by line.
  TerminalSession run(c.host == Host::Script ? test_support::PlayArgs(data, {"--script", script.string()})
                                             : test_support::PlayArgs(data),
                      test_support::StateEnv(dir.Path() / "state"));
  ASSERT_TRUE(run.Started());
  if (c.host != Host::Script) {
    ASSERT_TRUE(run.WaitFor("nightlane> ")) << run.Output();
    for (const char* line : {"wait 4", "press SelectMode 2", "scene"}) ASSERT_TRUE(run.Command(line)) << run.Output();
  }
  ASSERT_TRUE(run.WaitFor("1 MainMenu")) << run.Output();
  if (c.host == Host::ConsoleCommand) {
    ASSERT_TRUE(run.Send("wait 86400\r"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  run.Signal(c.signal);
  EXPECT_EQ(run.Exit(), 128 + c.signal) << run.Output();
  EXPECT_NE(run.Output().find("ended by SIG"), std::string::npos) << run.Output();
  EXPECT_EQ(test_support::StoredPref(data, "SelectedModeIndex"), "2\n");
  EXPECT_TRUE(LockIsFree(data));
}

INSTANTIATE_TEST_SUITE_P(EachSignalEachHeadlessHost, SignalEndsTheRunAsQuitDoes, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
