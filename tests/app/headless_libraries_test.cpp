// Headless commands start without the window's libraries: the shared objects the dynamic loader
// maps for each one (LD_DEBUG=files, which also sees libraries opened later with dlopen, as SDL
// opens its X11 and Wayland back ends) hold no window, display, GL or audio library. Those belong
// to nightlane-window alone (src/app/main/window_launch.h).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "platform/store/temp_dir.h"

namespace {

using store_test::TempDir;

// Libraries that only a window or its sound has a use for.
const std::regex kWindowOnly(
    "SDL|libX|xcb|wayland|decor|xkbcommon|libGL|libEGL|epoxy|gbm|libdrm|pulse|asound|sndfile|mixer|freetype|"
    "harfbuzz|png",
    std::regex::icase);

struct LoaderRun {
  int status = -1;
  std::set<std::string> libraries;  // file names, as the loader reports them
};

// Runs `nightlane ARGS` with the loader reporting every object it maps into debugFile.<pid>.
LoaderRun RunWithLoaderReport(const TempDir& dir, const std::string& args) {
  const std::string prefix = (dir / "loader").string();
  const std::string cmd = "LD_DEBUG=files LD_DEBUG_OUTPUT='" + prefix + "' '" + NIGHTLANE_BINARY + "' " + args +
                          " </dev/null >'" + (dir / "output.txt").string() + "' 2>&1";
  LoaderRun run;
  const int raw = std::system(cmd.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // "     12345:	file=libsqlite3.so.0 [0];  needed by /…/nightlane [0]"
  const std::regex fileLine(R"(file=(\S+) \[)");
  for (const auto& report : store_test::FilesStartingWith(dir.Path(), "loader.")) {
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, fileLine)) run.libraries.insert(m[1]);
    }
    std::filesystem::remove(report);
  }
  return run;
}

std::string Listing(const std::set<std::string>& libraries) {
  std::string text;
  for (const auto& l : libraries) text += "  " + l + "\n";
  return text;
}

TEST(HeadlessLibraries, NoHeadlessCommandMapsAWindowDisplayGlOrAudioLibrary) {
  TempDir dir;
  const std::string data = "--data-dir '" + (dir / "data").string() + "'";
  {
    std::ofstream(dir / "menu.nls") << "wait 3.9\nexpect scene 1\nquit\n";
  }
  struct Case {
    const char* name;
    std::string args;
    int status;
  };
  const Case cases[] = {
      {"play to the main menu", "play " + data + " --script '" + (dir / "menu.nls").string() + "'", 0},
      {"prefs list", "prefs " + data, 0},
      {"prefs set", "prefs " + data + " set int Currency 5", 0},
      {"settings", "settings", 0},
      // Nothing listens on port 1: the lookup fails at once and prints the failure record.
      {"ip", "ip --set echoServiceUrl=http://127.0.0.1:1/ --set httpTimeoutSeconds=2", 1},
      {"--help", "--help", 0},
      {"window --help", "window --help", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoaderRun run = RunWithLoaderReport(dir, c.args);
    EXPECT_EQ(run.status, c.status) << store_test::ReadBytes(dir / "output.txt");
    // The report is real: the store's and the HTTP client's libraries are in it.
    EXPECT_TRUE(run.libraries.count("libsqlite3.so.0") && run.libraries.count("libcurl.so.4"))
        << Listing(run.libraries);
    for (const auto& library : run.libraries)
      EXPECT_FALSE(std::regex_search(library, kWindowOnly)) << library << " mapped by a headless run:\n"
                                                             << Listing(run.libraries);
  }
}

}  // namespace
