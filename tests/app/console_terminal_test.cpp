// The console as a tester meets it: the real executable on a pseudo-terminal, keys sent as a
// terminal sends them. And the other side of the contract: without a terminal, no line editor.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScratchDir;

// `nightlane play` on a pseudo-terminal, with its own state and data folders.
class TerminalSession : public test_support::TerminalSession {
 public:
  TerminalSession(const fs::path& stateHome, const fs::path& dataDir)
      : test_support::TerminalSession(test_support::PlayArgs(dataDir), test_support::StateEnv(stateHome)) {}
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

// Ctrl-C is a tester's reflex: at the prompt it throws away the half-typed line, during a long
// command it stops that command, and neither ends the run.
TEST(ConsoleOnATerminal, CtrlCClearsTheLineOrStopsTheRunningCommand) {
  ScratchDir dir("console-ctrl-c");
  TerminalSession tty(dir.Path() / "state", dir.Path() / "data");
  ASSERT_TRUE(tty.WaitFor("nightlane> ")) << tty.Output();
  // Typing ahead of the prompt would be lost with the Ctrl-C: the terminal flushes its input on it.
  ASSERT_TRUE(tty.Command("wait 4")) << tty.Output();

  ASSERT_TRUE(tty.Send("tree nothingLikeThis"));
  ASSERT_TRUE(tty.Send("\x03"));
  ASSERT_TRUE(tty.WaitFor("^C")) << tty.Output();
  ASSERT_TRUE(tty.Send("scene\r"));
  ASSERT_TRUE(tty.WaitFor("1 MainMenu")) << tty.Output();
  EXPECT_EQ(tty.Output().find("no object"), std::string::npos) << "the cleared line never ran:\n" << tty.Output();
  EXPECT_EQ(tty.Output().find("unknown command"), std::string::npos) << tty.Output();

  // A wait of a day in game time, stopped by hand; the console goes on in the same run.
  ASSERT_TRUE(tty.Send("wait 86400\r"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(tty.Send("\x03"));
  ASSERT_TRUE(tty.WaitFor("interrupted: wait stopped", 0, std::chrono::seconds(10))) << tty.Output();
  std::size_t after = tty.Output().size();
  ASSERT_TRUE(tty.Send("scene\r"));
  ASSERT_TRUE(tty.WaitFor("1 MainMenu", after)) << tty.Output();
  ASSERT_TRUE(tty.Send("quit\r"));
  EXPECT_EQ(tty.Exit(), 0) << tty.Output();
}

// Ctrl-D on an empty line leaves as quit does: what the run changed is stored.
TEST(ConsoleOnATerminal, CtrlDSavesAndLeaves) {
  ScratchDir dir("console-ctrl-d");
  TerminalSession tty(dir.Path() / "state", dir.Path() / "data");
  ASSERT_TRUE(tty.WaitFor("nightlane> ")) << tty.Output();
  for (const char* line : {"wait 4", "press SelectMode 2", "scene"}) ASSERT_TRUE(tty.Command(line)) << tty.Output();
  ASSERT_NE(tty.Output().find("1 MainMenu"), std::string::npos) << tty.Output();
  // libedit puts the terminal in its editing mode around drawing the prompt: a Ctrl-D that lands
  // before that is the terminal's end-of-file mark, which the mode switch turns into a stray byte.
  // No person types within microseconds of a prompt; the test waits for the editing mode.
  ASSERT_TRUE(tty.WaitForKeyByKeyInput()) << tty.Output();
  ASSERT_TRUE(tty.Send("\x04"));
  ASSERT_EQ(tty.Exit(), 0) << tty.Output();
  EXPECT_EQ(test_support::StoredPref(dir.Path() / "data", "SelectedModeIndex"), "2\n");
}

// Something other than a file at the history path (here a FIFO nobody writes) neither hangs the
// start nor is written over: the console runs without a history.
TEST(ConsoleOnATerminal, AFifoAtTheHistoryPathDoesNotHangTheStart) {
  ScratchDir dir("console-fifo");
  fs::path history = dir.Path() / "state" / "nightlane" / "history";
  fs::create_directories(history.parent_path());
  ASSERT_EQ(::mkfifo(history.c_str(), 0600), 0);
  TerminalSession tty(dir.Path() / "state", dir.Path() / "data");
  ASSERT_TRUE(tty.WaitFor("nightlane> ", 0, std::chrono::seconds(10))) << tty.Output();
  ASSERT_TRUE(tty.Send("scene\rquit\r"));
  EXPECT_EQ(tty.Exit(), 0) << tty.Output();
  EXPECT_TRUE(fs::is_fifo(history));
}

// A tester finds the way by what the screen says: a press by label shows its panel at once, an
// ambiguous name lists the candidates, an offline shop announces its pop-up, and in a race buttons
// lists the HUD's touch controls with their keys.
TEST(ConsoleOnATerminal, PressByLabelAmbiguityPopUpsAndTheRaceControls) {
  ScratchDir dir("console-press");
  // The shop's reachability check asks a port where nothing listens: offline, whatever the machine.
  test_support::TerminalSession tty(
      test_support::PlayArgs(dir.Path() / "data", {"--set", "websiteUrl=http://127.0.0.1:9/"}),
      test_support::StateEnv(dir.Path() / "state"));
  auto command = [&](const std::string& line) { ASSERT_TRUE(tty.Command(line)) << tty.Output(); };
  ASSERT_TRUE(tty.WaitFor("nightlane> ")) << tty.Output();
  command("wait 4");

  std::size_t from = tty.Output().size();
  command("press garage");
  command("buttons");
  EXPECT_NE(tty.Output().find("MenuCanvas/carSelectionMenu/selectCarButton/SelectCar  \"SELECT\"", from), std::string::npos)
      << "the garage's buttons, right after the press:\n" << tty.Output().substr(from);

  from = tty.Output().size();
  command("press EnableMenu");
  EXPECT_NE(tty.Output().find("press \"EnableMenu\" is ambiguous: 4 buttons match: "
                              "MenuCanvas/carSelectionMenu/EnableMenu modsSelectionMenu, ",
                              from),
            std::string::npos)
      << tty.Output().substr(from);

  command("press back");
  from = tty.Output().size();
  command("press SHOP");
  // The press runs frames while the connection check is out, for at most 3 s: on a loaded machine
  // the check can take longer, and the announcement comes with the next command that runs frames,
  // as a tester's next wait would show it.
  const std::string popUp = "pop-up: \"No internet connection\"";
  for (int i = 0; i < 60 && tty.Output().find(popUp, from) == std::string::npos; ++i) command("wait 0.5");
  EXPECT_NE(tty.Output().find(popUp, from), std::string::npos) << tty.Output().substr(from);
  command("press OK");

  // Steering by the buttons (the default is the device's tilt), chosen in the options.
  command("press options");
  command("press steer buttons");
  command("press back");

  command("press one way");
  command("press highway day");
  command("wait 10");
  from = tty.Output().size();
  command("buttons");
  std::istringstream listed(tty.Output().substr(from));
  std::map<std::string, std::string> shown;  // path: the rest of its line (label, hold, key)
  for (std::string line; std::getline(listed, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto gap = line.find("  ");
    if (gap != std::string::npos) shown[line.substr(0, gap)] = line.substr(gap);
  }
  const std::pair<const char*, const char*> controls[] = {
      {"HUDCanvas/rightTransform/GAS", "(hold: down / up)  key up / W"},
      {"HUDCanvas/rightTransform/BRAKE", "(hold: down / up)  key down / S"},
      {"HUDCanvas/leftTransform/HANDLING_LEFT", "(hold: down / up)  key left / A"},
      {"HUDCanvas/leftTransform/HANDLING_RIGHT", "(hold: down / up)  key right / D"},
      {"HUDCanvas/bottomTransform/HEADLIGHT", "\"LIGHTS\"  (hold: down / up)"},
      {"HUDCanvas/SwitchCam", "\"CAM\"  key C"},
      {"HUDCanvas/PauseGame", "\"II\"  key Esc"},
  };
  for (const auto& [path, ending] : controls) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(shown.count(path)) << tty.Output().substr(from);
    const std::string& rest = shown[path];
    EXPECT_EQ(rest.substr(rest.size() - std::min(rest.size(), std::strlen(ending))), ending) << rest;
  }
  EXPECT_FALSE(shown.count("HUDCanvas/bottomTransform/NOS")) << "no NOS bought for the car: its button is hidden";
  ASSERT_TRUE(tty.Send("quit\r"));
  EXPECT_EQ(tty.Exit(), 0) << tty.Output();
}
