// The README's commands, run as a reader would run them, so a recipe that stops working fails the
// suite: every `build/default/nightlane …` line shows only options its command takes, and each
// command runs in its simplest form on a fresh data directory.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "support/run_program.h"
#include "support/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using test_support::RunNightlane;

struct Synopsis {
  std::string command;               // "play", "prefs", … or "--version"
  std::vector<std::string> options;  // the --options the line shows
};

// The indented `build/default/nightlane …` lines of the README.
std::vector<Synopsis> ReadmeSynopses() {
  std::ifstream in(fs::path(NIGHTLANE_TESTS_DIR).parent_path() / "README.md");
  std::vector<Synopsis> out;
  constexpr std::string_view kPrefix = "    build/default/nightlane ";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(kPrefix, 0) != 0) continue;
    std::istringstream words(line.substr(kPrefix.size()));
    Synopsis s;
    words >> s.command;
    for (std::string w; words >> w;) {
      const auto at = w.find("--");
      if (at == std::string::npos) continue;
      std::string option = w.substr(at);
      option = option.substr(0, option.find_first_of(" ]=."));
      s.options.push_back(option);
    }
    out.push_back(std::move(s));
  }
  return out;
}

TEST(Readme, EveryCommandLineShowsOnlyOptionsItsCommandTakes) {
  const std::vector<Synopsis> synopses = ReadmeSynopses();
  ASSERT_GE(synopses.size(), 6u) << "the README's command lines were not found";
  for (const Synopsis& s : synopses) {
    SCOPED_TRACE(s.command);
    if (s.command == "--version") {
      const auto run = RunNightlane({"--version"});
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.output.rfind("nightlane ", 0), 0u) << run.output;
      continue;
    }
    const auto help = RunNightlane({s.command, "--help"});
    ASSERT_EQ(help.status, 0) << help.output;
    for (const std::string& option : s.options) EXPECT_NE(help.output.find(option), std::string::npos) << option << " in\n" << help.output;
  }
}

// Each command the README shows, in its simplest form; a command the README gains needs its line here.
TEST(Readme, EveryCommandRunsAsShown) {
  test_support::ScratchDir dir("readme");
  const std::string data = (dir.Path() / "data").string();
  httplib::Server echo;
  echo.Get("/", [](const httplib::Request& req, httplib::Response& res) { res.set_content("IP: " + req.remote_addr, "text/plain"); });
  const int port = echo.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { echo.listen_after_bind(); });

  struct Run {
    std::vector<std::string> args;
    std::string shows;
  };
  // In order: play makes the store the prefs lines read and change.
  const std::map<std::string, std::vector<Run>> runs = {
      {"play", {{{"play", "--data-dir", data, "--set", "randomSeed=7"}, "1 MainMenu"}}},
      {"prefs",
       {{{"prefs", "--data-dir", data}, "Currency = "},
        {{"prefs", "--data-dir", data, "set", "int", "ReadmeKey", "7"}, ""},
        {{"prefs", "--data-dir", data, "get", "ReadmeKey"}, "7\n"},
        {{"prefs", "--data-dir", data, "delete", "ReadmeKey"}, ""}}},
      {"ip", {{{"ip", "--set", "echoServiceUrl=http://127.0.0.1:" + std::to_string(port) + "/"}, "publicIP: 127.0.0.1"}}},
      {"settings", {{{"settings"}, "dataDir"}}},
      {"window", {}},  // needs a display: the window's own tests run it under Xvfb
      {"--version", {}},
  };
  std::set<std::string> shown;
  for (const Synopsis& s : ReadmeSynopses()) shown.insert(s.command);
  for (const std::string& command : shown) EXPECT_TRUE(runs.count(command)) << "the README shows " << command << ": add its run here";
  for (const char* command : {"play", "prefs", "ip", "settings"}) {
    for (const Run& r : runs.at(command)) {
      SCOPED_TRACE(r.args[0] + (r.args.size() > 3 ? " " + r.args[3] : ""));
      const auto run = RunNightlane(r.args);
      EXPECT_EQ(run.status, 0) << run.output;
      EXPECT_NE(run.output.find(r.shows), std::string::npos) << run.output;
    }
  }
  echo.stop();
  serving.join();
}

// The README's pictures are made by scripts/screenshots; here it writes them to a scratch folder
// with this build, so a screen the tour no longer reaches fails the suite.
TEST(Readme, TheScreenshotsScriptMakesEveryPictureTheReadmeShows) {
  if (test_support::RunProgram({"sh", "-c", "command -v xvfb-run"}).status != 0) {
    GTEST_SKIP() << "no xvfb-run";
  }
  test_support::ScratchDir out("readme-screens");
  const fs::path root = fs::path(NIGHTLANE_TESTS_DIR).parent_path();
  // The window loads Mesa and D-Bus, whose process-wide allocations a leak check would report.
  const char* inherited = std::getenv("ASAN_OPTIONS");
  const std::string asan = std::string(inherited ? inherited : "") + (inherited && *inherited ? ":" : "") + "detect_leaks=0";
  const auto run = test_support::RunProgram({"env", "ASAN_OPTIONS=" + asan, "SDL_RENDER_DRIVER=software",
                                             (root / "scripts" / "screenshots").string(),
                                             fs::path(NIGHTLANE_BINARY).parent_path().string(), out.Path().string()});
  ASSERT_EQ(run.status, 0) << run.output;

  std::ifstream readme(root / "README.md");
  std::stringstream text;
  text << readme.rdbuf();
  const std::string markdown = text.str();
  int pictures = 0;
  for (std::size_t at = markdown.find("](docs/"); at != std::string::npos; at = markdown.find("](docs/", at + 1)) {
    const std::size_t end = markdown.find(')', at);
    const std::string name = markdown.substr(at + 7, end - at - 7);
    if (name.size() < 4 || name.substr(name.size() - 4) != ".png") continue;
    ++pictures;
    EXPECT_TRUE(fs::exists(out.Path() / name)) << name << "\n" << run.output;
    if (fs::exists(out.Path() / name)) {
      EXPECT_GT(fs::file_size(out.Path() / name), 1000u) << name;
    }
  }
  EXPECT_GE(pictures, 1) << "the README shows no picture from docs/";
}

}  // namespace
