// Runs every tests/e2e/*.nls script through the real `nightlane` executable, each on a fresh data
// directory, with the web root pointed at a loopback server so the shop's reachability check
// succeeds. A script's lines "#! set key=value" become --set overrides.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/data_dir_lock.h"
#include "content/default_settings.h"
#include "platform/http/loopback_server.h"

namespace {

namespace fs = std::filesystem;

// Lists the scripts while GoogleTest registers its tests, so a new .nls file becomes a test with
// no change here. The sort matters because a directory is iterated in no specified order.
std::vector<std::string> Scripts() {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(fs::path(NIGHTLANE_TESTS_DIR) / "e2e"))
    if (entry.path().extension() == ".nls") out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Makes one shell word of any text. Inside single quotes the shell takes everything literally
// except the quote itself, so each one closes the string, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct RunOutput {
  // The exit code, or -1 if the process could not be started or did not exit normally.
  int status;
  std::string output;
};

// Runs the executable to its end and returns its exit code with everything it printed. popen
// passes the command to a shell, so every argument is quoted. Input comes from /dev/null, so a
// command that reads gets end of file instead of waiting, and standard error is merged into the
// same pipe so that tests can search messages from both. The call blocks until the program exits,
// so a script must reach its end.
RunOutput RunNightlane(const std::vector<std::string>& args) {
  std::string cmd = Quote(NIGHTLANE_BINARY);
  for (const auto& a : args) cmd += " " + Quote(a);
  cmd += " </dev/null 2>&1";
  RunOutput r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // Drains the pipe before pclose waits for the child, which could otherwise stall on a full pipe.
  // The bytes are appended by count, so a zero byte does not cut the output.
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// The website the menu's connection check reads: one page carrying the schema.org marker.
class WebRoot {
 public:
  WebRoot() {
    server_.Routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><head><script type=\"application/ld+json\">schema.org/WebPage</script></head></html>", "text/html");
    });
    server_.Start();
  }
  std::string Url() const { return server_.Url("/"); }

 private:
  testing_support::LoopbackServer server_;
};

class E2E : public ::testing::TestWithParam<std::string> {};

TEST_P(E2E, ScriptPasses) {
  fs::path script = fs::path(NIGHTLANE_TESTS_DIR) / "e2e" / GetParam();
  // The process id and script name keep runs at the same time apart. Clearing the path first
  // removes what an interrupted run with the same id may have left.
  fs::path dataDir = fs::temp_directory_path() / ("nightlane-e2e-" + std::to_string(::getpid()) + "-" + GetParam());
  fs::remove_all(dataDir);
  WebRoot web;
  // The seed is fixed so that a script meets the same random choices on each run.
  std::vector<std::string> args = {"play", "--data-dir", dataDir.string(), "--script", script.string(),
                                   "--set", "websiteUrl=" + web.Url(), "--set", "randomSeed=7"};
  std::ifstream in(script);
  // The prefix "#! set " is seven characters long, so "#! set testMoney=true" passes on
  // "testMoney=true". It must stand at the very start of a line, and these overrides follow the
  // test's own.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("#! set ", 0) == 0) {
      args.push_back("--set");
      args.push_back(line.substr(7));
    }
  RunOutput r = RunNightlane(args);
  EXPECT_EQ(r.status, 0) << r.output;
  fs::remove_all(dataDir);
}

// GoogleTest accepts only letters, digits and underscores in a test name, so shop-tour.nls would
// become shop_tour. Two scripts whose names differ only in such characters would clash.
INSTANTIATE_TEST_SUITE_P(Scripts, E2E, ::testing::ValuesIn(Scripts()), [](const auto& info) {
  std::string name = fs::path(info.param).stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// Into a one-way race on the day highway, past its intro, and paused (six lines).
#define kRaceThenPause "wait 4\npress SelectMode 0\nwait 0.5\npress SelectScene 2\nwait 7\npress PauseGame\n"

TEST(NightlaneExecutable, ScriptErrorsNameTheLineAndExitNonZero) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-e2e-err-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* script;
    int status;
    const char* message;
  } cases[] = {
      {"wait 1\nfly away\n", 2, "bad.nls:2: unknown command \"fly\""},
      {"wait x\n", 2, "bad.nls:1: wait SECONDS must be a number, got \"x\""},
      {"# only a comment\nexpect scene 3\n", 1, "bad.nls:2: expect scene: expected 3"},
      {"press NoSuchButton\n", 2, "bad.nls:1: no button \"NoSuchButton\""},
      {"expect text FadeImage = x\n", 2, "bad.nls:1: \"FadeImage\" shows no text"},
      // The pause panel's backdrop takes every tap in the window, so a script cannot reach the HUD
      // under it either: neither a button nor a touch control.
      {kRaceThenPause "press SwitchCam\n", 2, "bad.nls:7: button \"SwitchCam\" is covered by \"HUDCanvas/pausePanel\""},
      {kRaceThenPause "down GAS\n", 2, "bad.nls:7: \"GAS\" is covered by \"HUDCanvas/pausePanel\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    fs::path file = dir / "bad.nls";
    // The temporary stream is closed at the end of this statement, so the whole file is written
    // out before the program opens it. Each case overwrites the last one's script.
    std::ofstream(file) << c.script;
    RunOutput r = RunNightlane({"play", "--data-dir", (dir / "data").string(), "--script", file.string()});
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  RunOutput bad = RunNightlane({"play", "--data-dir", (dir / "data").string(), "--set", "graphicsTier=high"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("setting \"graphicsTier\""), std::string::npos) << bad.output;
  // Well-formed assignments with an unusable value are refused like malformed ones, with the
  // setting named. The first value is the lowest 32-bit integer, so it parses as a number and has
  // to be caught by the range check.
  for (const auto& [assignment, message] : std::vector<std::pair<std::string, std::string>>{
           {"graphicsTier=-2147483648", "setting \"graphicsTier\" must be between 1 and 3"},
           {"taskThreads=1000", "setting \"taskThreads\" must be between 1 and 64"},
           {"fetchTimeoutSeconds=1000000", "setting \"fetchTimeoutSeconds\" must be between 0.1 and 3600"},
           {"trafficPlacement=nan:nan", "setting \"trafficPlacement\" has \"nan:nan\""}}) {
    RunOutput out = RunNightlane({"play", "--data-dir", (dir / "data").string(), "--set", assignment});
    EXPECT_EQ(out.status, 2) << assignment << ": " << out.output;
    EXPECT_NE(out.output.find(message), std::string::npos) << out.output;
  }
  fs::remove_all(dir);
}

// What a player sees when the studio ships a newer version: the first launch is a mandatory
// update, the next launch with the same marker an optional one that can be dismissed.
TEST(NightlaneExecutable, UpdatePromptIsMandatoryFirstThenOptional) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-e2e-update-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "remote.json") << R"({"game_version": "9.0.0", "force_update": "7",
    "update_message": "Version 9 is out."})";
  std::ofstream(dir / "settings.json") << R"({"remoteConfigUrl": "file://)" + (dir / "remote.json").string() + "\"}";
  // Four seconds is past the splash's activation step. No marker is stored yet, so the update is
  // mandatory: cancel stays hidden, opening the store page does not lead on, and five more seconds
  // do not reach scene 1. The last line checks that the marker was stored, which the second script
  // depends on.
  std::ofstream(dir / "first.nls") << "wait 4\nexpect scene 0\nexpect active popupCanvas\n"
                                       "expect text messageText = Version 9 is out.\nexpect inactive cancelButton\n"
                                       "press confirmationButton\nexpect log open url: "
                                       "https://play.google.com/store/apps/details?id=com.vexlomstudio.nightlane\n"
                                       "wait 5\nexpect scene 0\nexpect pref string force_update = 7\n";
  // The stored 7 now equals the remote 7, so the same version is offered as optional and cancel
  // leads on to scene 1.
  std::ofstream(dir / "second.nls") << "wait 4\nexpect active popupCanvas\nexpect active cancelButton\n"
                                        "press cancelButton\nexpect inactive popupCanvas\nwait 0.5\nexpect scene 1\n";
  // Order matters: both runs share one data directory, and the first leaves the marker that makes
  // the second optional.
  for (const char* script : {"first.nls", "second.nls"}) {
    SCOPED_TRACE(script);
    RunOutput r = RunNightlane({"play", "--data-dir", (dir / "data").string(), "--settings", (dir / "settings.json").string(),
                                "--script", (dir / script).string()});
    EXPECT_EQ(r.status, 0) << r.output;
  }
  fs::remove_all(dir);
}

// Support reads and edits the same store the game plays on.
TEST(NightlaneExecutable, PrefsCommandSeesAndChangesTheGamesStore) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-e2e-prefs-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string data = (dir / "data").string();
  std::ofstream(dir / "menu.nls") << "wait 4\nexpect scene 1\nquit\n";
  // Plays once first, because it is the game that fills the store with the values read below, such
  // as the 5000 of Currency. Fatal, as the checks after it rest on that run.
  ASSERT_EQ(RunNightlane({"play", "--data-dir", data, "--script", (dir / "menu.nls").string()}).status, 0);

  RunOutput get = RunNightlane({"prefs", "--data-dir", data, "get", "Currency"});
  EXPECT_EQ(get.status, 0) << get.output;
  EXPECT_NE(get.output.find("5000"), std::string::npos) << get.output;
  RunOutput list = RunNightlane({"prefs", "--data-dir", data, "list"});
  EXPECT_NE(list.output.find("coin_pack_2_amount"), std::string::npos) << list.output;
  EXPECT_EQ(RunNightlane({"prefs", "--data-dir", data, "set", "int", "Currency", "lots"}).status, 2);
  EXPECT_EQ(RunNightlane({"prefs", "--data-dir", data, "set", "int", "Currency", "42"}).status, 0);

  std::ofstream(dir / "check.nls") << "wait 4\nexpect text currency = 42\nquit\n";
  RunOutput r = RunNightlane({"play", "--data-dir", data, "--script", (dir / "check.nls").string()});
  EXPECT_EQ(r.status, 0) << r.output;
  fs::remove_all(dir);
}

// The default run logs the start-up in order: the ad manager's device check at creation, the store,
// the remote answer, then the version it names.
TEST(NightlaneExecutable, DefaultRunLogsTheStartUpInOrder) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-e2e-tour-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  RunOutput r = RunNightlane({"play", "--data-dir", dir.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  std::size_t last = 0;
  for (const char* line : {"this device ID: ", "devices: \n", "firebase callback called!!!!\n", "latest version: 1.4.2\n",
                           "1 MainMenu\n"}) {
    // Searches from the beginning each time, so it compares the first occurrence of each line;
    // stopping on a missing one keeps npos out of the comparison.
    std::size_t at = r.output.find(line);
    ASSERT_NE(at, std::string::npos) << line << "\n" << r.output;
    EXPECT_GE(at, last) << line << " out of order\n" << r.output;
    last = at;
  }
  fs::remove_all(dir);
}

// The command line names what it has: the version of the build, every setting, the subcommands.
TEST(NightlaneExecutable, VersionSettingsAndUsageErrorsSayWhatExists) {
  RunOutput version = RunNightlane({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, std::string("nightlane ") + NIGHTLANE_VERSION + "\n");

  fs::path dir = fs::temp_directory_path() / ("nightlane-e2e-settings-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "settings.json") << R"({"screenWidth": 800})";
  RunOutput listed = RunNightlane({"settings", "--settings", (dir / "settings.json").string(), "--set", "testMoney=true"});
  EXPECT_EQ(listed.status, 0) << listed.output;
  std::istringstream lines(listed.output);
  // Rows are split at white space and keyed by their first word; the words are key, type, default
  // and current value.
  std::map<std::string, std::vector<std::string>> rows;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string w; words >> w;) row.push_back(w);
    if (!row.empty()) rows[row[0]] = row;
  }
  engine::Settings declared = content::DefaultSettings();
  // Counted before the lookups below, since operator[] on the map would add an empty row for a key
  // that is not there.
  EXPECT_EQ(rows.size(), declared.All().size() + 1) << "a header and one row per key\n" << listed.output;
  for (const auto& [key, value] : declared.All()) EXPECT_TRUE(rows.count(key)) << key << " is not listed";
  EXPECT_EQ(rows["screenWidth"], (std::vector<std::string>{"screenWidth", "integer", "1920", "800"}));
  EXPECT_EQ(rows["testMoney"], (std::vector<std::string>{"testMoney", "boolean", "false", "true"}));
  // An empty string is printed as two quotes, so its columns survive the split at white space.
  EXPECT_EQ(rows["deviceId"], (std::vector<std::string>{"deviceId", "string", "\"\"", "\"\""}));
  RunOutput bad = RunNightlane({"settings", "--set", "screenWidth=wide"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("\"screenWidth\""), std::string::npos) << bad.output;

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> says;
  } usage[] = {
      {{}, {"commands:", "play", "prefs", "settings"}},
      {{"jump"}, {"unknown command \"jump\"", "play", "prefs", "settings"}},
      {{"play", "--fast"}, {"--fast", "--script", "--realtime", "--data-dir"}},
      {{"prefs", "--colour"}, {"--colour", "--data-dir", "--settings"}},
  };
  for (const auto& c : usage) {
    // The first case has no arguments, and back() on an empty vector is undefined.
    SCOPED_TRACE(c.args.empty() ? "(nothing)" : c.args.back());
    RunOutput r = RunNightlane(c.args);
    EXPECT_EQ(r.status, 2) << r.output;
    for (const std::string& word : c.says) EXPECT_NE(r.output.find(word), std::string::npos) << word << "\n" << r.output;
  }
  fs::remove_all(dir);
}

// `prefs` alone lists, as `prefs list` does.
TEST(NightlaneExecutable, PrefsAloneLists) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-e2e-prefs-list-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::string data = (dir / "data").string();
  // Creates the store in a directory that does not exist yet, without launching the game.
  ASSERT_EQ(RunNightlane({"prefs", "--data-dir", data, "set", "int", "Currency", "42"}).status, 0);
  RunOutput alone = RunNightlane({"prefs", "--data-dir", data});
  EXPECT_EQ(alone.status, 0) << alone.output;
  EXPECT_EQ(alone.output, RunNightlane({"prefs", "--data-dir", data, "list"}).output);
  EXPECT_NE(alone.output.find("Currency = 42"), std::string::npos) << alone.output;
  fs::remove_all(dir);
}

}  // namespace

namespace {

// One game per data directory: while one holds it, another game and the commands that change the
// store are refused by name; reading the store needs no lock.
TEST(NightlaneExecutable, ALockedDataDirectoryRefusesASecondGameAndStoreChangesButNotReads) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-e2e-lock-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ASSERT_EQ(RunNightlane({"prefs", "--data-dir", dir.string(), "set", "int", "Currency", "7"}).status, 0);
  {
    // Held by the test process itself until the closing brace, so the commands, run as other
    // processes, meet a taken lock.
    app::DataDirLock held(dir);
    for (std::vector<std::string> args : {std::vector<std::string>{"play", "--data-dir", dir.string()},
                                          {"prefs", "--data-dir", dir.string(), "set", "int", "Currency", "8"},
                                          {"prefs", "--data-dir", dir.string(), "delete", "Currency"}}) {
      RunOutput r = RunNightlane(args);
      EXPECT_EQ(r.status, 2) << args[0] << " " << r.output;
      EXPECT_NE(r.output.find("data directory " + dir.string() + " is in use"), std::string::npos) << r.output;
    }
    // Still 7, so the refused set to 8 and the delete changed nothing.
    RunOutput read = RunNightlane({"prefs", "--data-dir", dir.string(), "get", "Currency"});
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, "7\n");
  }
  EXPECT_EQ(RunNightlane({"prefs", "--data-dir", dir.string(), "set", "int", "Currency", "8"}).status, 0);
  fs::remove_all(dir);
}

}  // namespace

namespace {

// A failed fetch shows nothing by default (the game carries on with its defaults); with
// --log-level debug the player can see which address failed and why.
TEST(NightlaneExecutable, LogLevelDebugExplainsAFailedFetch) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-e2e-debug-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "quit.nls") << "wait 4\nquit\n";
  const std::string url = "http://127.0.0.1:9/remote.json";  // discard port: nothing listens
  std::vector<std::string> args = {"play", "--data-dir", (dir / "data").string(), "--script",
                                   (dir / "quit.nls").string(), "--set", "remoteConfigUrl=" + url};
  RunOutput quiet = RunNightlane(args);
  EXPECT_EQ(quiet.status, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("debug: "), std::string::npos) << quiet.output;
  // Inserted right after the command name. The other arguments stay the same, so the log level is
  // the only option that changes.
  args.insert(args.begin() + 1, {"--log-level", "debug"});
  RunOutput told = RunNightlane(args);
  EXPECT_EQ(told.status, 0) << told.output;
  EXPECT_NE(told.output.find("debug: remote config fetch from " + url + " failed: "), std::string::npos)
      << told.output;
  fs::remove_all(dir);
}

}  // namespace
