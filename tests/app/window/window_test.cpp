// The window host through the real path: the nightlane executable in a private X server, its
// screenshots checked by the colour of named regions (never whole images, so fonts and
// antialiasing cannot break them), a mouse click and a key through the X server into SDL and
// the UI, and the errors a person sees when there is no display or no font.
#include <gtest/gtest.h>
#include <httplib.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "web_root.h"
#include "x_server.h"

namespace {

namespace fs = std::filesystem;
using window_test::Process;
using window_test::Quote;
using window_test::RunCommand;
using window_test::XServer;

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

Image ReadPng(const fs::path& file) {
  Image image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return image;
  png.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return {};
  return image;
}

struct Rgb {
  int r, g, b;
};

// A rectangle of a screenshot at 540x960 and the colour it must have (mean over the rectangle).
struct Region {
  const char* name;
  int x, y, width, height;
  Rgb expected;
};

Rgb Mean(const Image& image, const Region& region) {
  long sum[3] = {0, 0, 0}, n = 0;
  for (int y = region.y; y < region.y + region.height; ++y)
    for (int x = region.x; x < region.x + region.width; ++x) {
      const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
      ++n;
    }
  return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

int Brightest(const Image& image, const Region& region) {
  int best = 0;
  for (int y = region.y; y < region.y + region.height; ++y)
    for (int x = region.x; x < region.x + region.width; ++x) {
      const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
      best = std::max(best, std::min({p[0], p[1], p[2]}) + 0);
    }
  return best;
}

void ExpectRegions(const fs::path& file, std::initializer_list<Region> regions) {
  SCOPED_TRACE(file.string());
  const Image image = ReadPng(file);
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);
  for (const Region& r : regions) {
    const Rgb m = Mean(image, r);
    constexpr int kTolerance = 10;
    EXPECT_NEAR(m.r, r.expected.r, kTolerance) << r.name;
    EXPECT_NEAR(m.g, r.expected.g, kTolerance) << r.name;
    EXPECT_NEAR(m.b, r.expected.b, kTolerance) << r.name;
  }
}

// Colours of the window's palette at 8 bits.
constexpr Rgb kButton{28, 107, 219};
constexpr Rgb kSplashBackground{13, 15, 31};
// The home panel (0.04, 0.05, 0.10, 0.55) over the garage's floor.
constexpr Rgb kHomeBackground{68, 71, 86};
// The shop panel (0.09, 0.05, 0.16, 0.92) over the clear colour.
constexpr Rgb kShopBackground{22, 13, 39};

using window_test::WebRoot;

bool WaitForFile(const fs::path& file, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (fs::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Under AddressSanitizer the window process keeps every check but the leak report: SDL's X11
// start loads Mesa's software GL driver and D-Bus (for input methods), which keep process-wide
// allocations; Mesa's are reported from a library SDL has unloaded by exit, which no suppression
// can name. The parts that need no display are leak-checked in this program (renderer_parts_test).
std::string WindowAsanOptions() {
  const char* inherited = std::getenv("ASAN_OPTIONS");
  return std::string(inherited ? inherited : "") + (inherited && *inherited ? ":" : "") + "detect_leaks=0";
}

class WindowTest : public window_test::XvfbTest {
 protected:
  WindowTest() : XvfbTest("nightlane-window-") {}

  fs::path WriteScript(const std::string& text) {
    fs::path script = dir_ / "script.nls";
    std::ofstream(script) << text;
    return script;
  }

  // The window under the test's X server (Mesa's software GL under Xvfb). Its rasteriser keeps to two
  // threads: the suite runs several windows at once, each would otherwise start one per core.
  std::unique_ptr<Process> StartWindow(std::vector<std::string> extra, const XServer* server = server_) {
    std::vector<std::string> args{NIGHTLANE_BINARY, "window", "--data-dir", (dir_ / "data").string(),
                                  "--set", "websiteUrl=" + web_.Url(), "--set", "randomSeed=7"};
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<Process>(
        args,
        std::vector<std::string>{"DISPLAY=" + server->display(), "WAYLAND_DISPLAY=", "LP_NUM_THREADS=2",
                                 "SDL_AUDIODRIVER=dummy",  // quiet on a desktop; sound_test listens
                                 "ASAN_OPTIONS=" + WindowAsanOptions()},
        (dir_ / "output.txt").string());
  }

  std::string Xdotool(const std::string& arguments) {
    return RunCommand("DISPLAY=" + server_->display() + " xdotool " + arguments).output;
  }

  WebRoot web_;
};

// A 1366x768 laptop screen cannot hold the 540x960 window: it opens at 90 % of the height in the
// phone's 9:16 (387x688), and the game's screen size and layout follow it.
TEST_F(WindowTest, OnALaptopScreenTheWindowOpensWithinNinetyPercentOfTheHeight) {
  XServer laptop("1366x768x24");
  if (laptop.display().empty()) GTEST_SKIP() << "Xvfb could not start";
  const std::string d = dir_.string();
  fs::path script = WriteScript("wait 5\nexpect scene 1\nscreenshot " + d + "/menu.png\nquit\n");
  auto window = StartWindow({"--script", script.string()}, &laptop);
  ASSERT_EQ(window->Wait(120), 0) << Slurp(dir_ / "output.txt");
  const Image menu = ReadPng(dir_ / "menu.png");
  EXPECT_EQ(menu.width, 387);
  EXPECT_EQ(menu.height, 688);
}

TEST_F(WindowTest, SplashHomeAndShopShowTheirPanelsInTheirColours) {
  const std::string d = dir_.string();
  fs::path script = WriteScript("wait 0.5\nscreenshot " + d + "/splash.png\n"
                                "wait 3.1\nscreenshot " + d + "/loader.png\n"
                                "wait 3\nexpect scene 1\nscreenshot " + d + "/home.png\n"
                                "press EnableMenu shopMenu\nwait 1.5\nexpect active shopMenu\nscreenshot " + d + "/shop.png\n"
                                "quit\n");
  auto window = StartWindow({"--script", script.string()});
  ASSERT_EQ(window->Wait(120), 0) << Slurp(dir_ / "output.txt");

  ExpectRegions(dir_ / "splash.png", {{"splash background, middle", 170, 380, 200, 200, kSplashBackground},
                                      {"splash background, top", 0, 0, 540, 100, kSplashBackground}});
  {
    // The loader fades in over the black screen: the cup is yellow, its surroundings black.
    const Image loader = ReadPng(dir_ / "loader.png");
    ASSERT_EQ(loader.width, 540);
    const Rgb cup = Mean(loader, {"cup", 240, 750, 60, 60, {}});
    EXPECT_GT(cup.r, 120);
    EXPECT_GT(cup.g, 90);
    EXPECT_LT(cup.b, 60);
    const Rgb faded = Mean(loader, {"faded screen", 100, 200, 340, 200, {}});
    EXPECT_LT(faded.r + faded.g + faded.b, 15);
  }
  ExpectRegions(dir_ / "home.png", {{"GARAGE button", 90, 590, 20, 40, kButton},
                                    {"BOMB button", 300, 785, 20, 40, kButton},
                                    {"FREE COINS button", 365, 80, 15, 40, kButton},
                                    {"home panel below the buttons", 100, 870, 340, 60, kHomeBackground}});
  EXPECT_GT(Brightest(ReadPng(dir_ / "home.png"), {"balance text", 380, 25, 120, 40, {}}), 200) << "the balance is drawn";

  ExpectRegions(dir_ / "shop.png", {{"BACK button", 20, 25, 15, 40, kButton},
                                    {"first coin pack button", 295, 280, 15, 40, kButton},
                                    {"third coin pack button", 295, 620, 15, 40, kButton},
                                    {"shop panel", 200, 215, 140, 40, kShopBackground}});
}

TEST_F(WindowTest, AClickThroughTheXServerOpensTheGarageAndEscapeGoesBack) {
  const std::string d = dir_.string();
  fs::path script = WriteScript("wait 5\nexpect scene 1\nscreenshot " + d + "/ready.png\n"
                                "wait 4\nexpect active carSelectionMenu\nscreenshot " + d + "/garage.png\n"
                                "wait 3\nexpect active homeMenu\nexpect inactive carSelectionMenu\nquit\n");
  auto window = StartWindow({"--script", script.string()});
  ASSERT_TRUE(WaitForFile(dir_ / "ready.png", 60)) << Slurp(dir_ / "output.txt");
  std::string id = Xdotool("search --sync --name '^Nightlane$'");
  id = id.substr(0, id.find('\n'));
  ASSERT_FALSE(id.empty());
  // The GARAGE button's centre, in window points.
  Xdotool("mousemove --window " + id + " 165 610 click 1");
  ASSERT_TRUE(WaitForFile(dir_ / "garage.png", 30)) << Slurp(dir_ / "output.txt");
  Xdotool("key Escape");
  EXPECT_EQ(window->Wait(60), 0) << Slurp(dir_ / "output.txt");
  // The garage shows the car in the middle: not the clear colour.
  const Image garage = ReadPng(dir_ / "garage.png");
  ASSERT_EQ(garage.width, 540);
  const Rgb car = Mean(garage, {"garage car", 230, 450, 80, 60, {}});
  EXPECT_GT(car.r + car.g + car.b, 150) << "the garage car is drawn";
}

TEST_F(WindowTest, TheBrakeLightGlowsWhileBrakeIsHeld) {
  const std::string d = dir_.string();
  fs::path script = WriteScript("wait 5\npress SelectMode 0\nwait 1\npress SelectScene 2\nwait 10\nexpect scene 2\n"
                                "down GAS\nwait 3\nscreenshot " + d + "/driving.png\nup GAS\n"
                                "down BRAKE\nwait 0.3\nscreenshot " + d + "/braking.png\nquit\n");
  auto window = StartWindow({"--script", script.string()});
  ASSERT_EQ(window->Wait(120), 0) << Slurp(dir_ / "output.txt");
  // The tail-light strip across the back of the player car, seen from the chase camera.
  const Region tail{"left tail lamp", 170, 678, 45, 9, {}};
  const Rgb driving = Mean(ReadPng(dir_ / "driving.png"), tail);
  const Rgb braking = Mean(ReadPng(dir_ / "braking.png"), tail);
  EXPECT_GT(driving.r, 2 * driving.g) << "red while driving";
  EXPECT_GE(braking.r, driving.r + 40) << "brighter while braking: " << driving.r << " then " << braking.r;
}

// A 300 m drive at speed, the traffic parked far off the road: on every sampled frame the chase
// camera shows the player's car over 2 to 30 % of the window (the object-id pass counts the pixels
// where the car is the nearest surface, so a road copy drawn over it would show). Then the
// headlights are switched over (on by night, off by day) and the frame shot again.
void DriveThreeHundredMetres(const std::string& scene, const fs::path& dir,
                             const std::function<std::unique_ptr<Process>(std::vector<std::string>)>& start,
                             const fs::path& script) {
  std::string text = "wait 5\npress SelectMode 0\nwait 1\npress SelectScene " + scene + "\nwait 10\nexpect scene " +
                     scene + "\ndown GAS\n";
  for (int sample = 0; sample < 40; ++sample)
    text += "wait 0.25\nexpect visible StreetHatch (Clone) > 0.02\nexpect visible StreetHatch (Clone) < 0.3\n";
  text += "expect position StreetHatch (Clone) z > 300\nscreenshot " + (dir / "before.png").string() +
          "\ndown HEADLIGHT\nwait 0.2\nup HEADLIGHT\nwait 0.1\nscreenshot " + (dir / "after.png").string() + "\nquit\n";
  std::ofstream(script) << text;
  auto window = start({"--script", script.string(), "--set", "trafficPlacement=40:5000"});
  ASSERT_EQ(window->Wait(110), 0) << Slurp(dir / "output.txt");
}

TEST_F(WindowTest, TheChaseCameraShowsTheCarOnEveryFrameOfA300MetreDriveByDay) {
  auto start = [this](std::vector<std::string> extra) { return StartWindow(std::move(extra)); };
  DriveThreeHundredMetres("2", dir_, start, dir_ / "script.nls");
}

TEST_F(WindowTest, TheChaseCameraShowsTheCarAtNightAndTheHeadlightsLightTheRoadAhead) {
  auto start = [this](std::vector<std::string> extra) { return StartWindow(std::move(extra)); };
  DriveThreeHundredMetres("3", dir_, start, dir_ / "script.nls");
  if (HasFatalFailure()) return;
  // The road between the car and the horizon, in the headlights' cone: on, then switched off.
  const Region ahead{"the road ahead", 220, 440, 100, 60, {}};
  const Rgb lit = Mean(ReadPng(dir_ / "before.png"), ahead), dark = Mean(ReadPng(dir_ / "after.png"), ahead);
  EXPECT_GT(lit.r + lit.g + lit.b, dark.r + dark.g + dark.b + 30)
      << "headlights on " << lit.r << " " << lit.g << " " << lit.b << ", off " << dark.r << " " << dark.g << " " << dark.b;
}

// The lowest and highest channel value in a region.
std::pair<int, int> Range(const Image& image, const Region& region) {
  int low = 255, high = 0;
  for (int y = region.y; y < region.y + region.height; ++y)
    for (int x = region.x; x < region.x + region.width; ++x) {
      const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
      for (int c = 0; c < 3; ++c) {
        low = std::min(low, static_cast<int>(p[c]));
        high = std::max(high, static_cast<int>(p[c]));
      }
    }
  return {low, high};
}

bool SameRegion(const Image& a, const Image& b, const Region& region) {
  for (int y = region.y; y < region.y + region.height; ++y)
    for (int x = region.x; x < region.x + region.width; ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c);
        if (a.rgba[at] != b.rgba[at]) return false;
      }
  return true;
}

// The garage's volume enables the sharpen pass: across the car's lower edge the frame overshoots
// on both sides (brighter than the car, darker than the background) where the unprocessed frame
// has only the two flat colours; the splash (no volume) stays unchanged. (The garage's camera moves,
// so the two runs' frames are compared by their range, not pixel for pixel.)
TEST_F(WindowTest, TheSharpenPassOvershootsEdgesAndLeavesFlatColoursAlone) {
  const std::string d = dir_.string();
  auto shoot = [&](const std::string& tag, std::vector<std::string> extra) {
    fs::path script = WriteScript("wait 0.5\nscreenshot " + d + "/splash-" + tag + ".png\nwait 4.5\nexpect scene 1\n"
                                  "press EnableMenu carSelectionMenu\nwait 2\nscreenshot " + d + "/garage-" + tag + ".png\nquit\n");
    extra.insert(extra.begin(), {"--script", script.string()});
    auto window = StartWindow(extra);
    EXPECT_EQ(window->Wait(120), 0) << Slurp(dir_ / "output.txt");
  };
  shoot("post", {});
  shoot("plain", {"--no-post"});
  const Image post = ReadPng(dir_ / "garage-post.png"), plain = ReadPng(dir_ / "garage-plain.png");
  ASSERT_EQ(post.width, 540);
  ASSERT_EQ(plain.width, 540);

  const Region edge{"the car's lower edge", 200, 520, 140, 80, {}};
  const auto [plainLow, plainHigh] = Range(plain, edge);
  const auto [postLow, postHigh] = Range(post, edge);
  EXPECT_GT(postHigh, plainHigh) << "the car's side brightens at the edge";
  EXPECT_LT(postLow, plainLow) << "the background darkens at the edge";

  const Image splashPost = ReadPng(dir_ / "splash-post.png"), splashPlain = ReadPng(dir_ / "splash-plain.png");
  ASSERT_EQ(splashPost.width, 540);
  ASSERT_EQ(splashPlain.width, 540);
  EXPECT_TRUE(SameRegion(splashPost, splashPlain, {"the whole splash", 0, 0, 540, 960, {}})) << "no effect, no change";
}

// A drag across the garage's drag area, through the X server: the pointer position the window
// feeds the engine moves the touch-orbit dolly, so the orbit camera travels along its path.
TEST_F(WindowTest, DraggingTheMouseInTheGarageOrbitsTheCamera) {
  const std::string d = dir_.string();
  fs::path script = WriteScript("wait 5\nexpect scene 1\npress EnableMenu carSelectionMenu\nwait 1\n"
                                "press SetCameraToTouchOrbit\nwait 1\nexpect camera touchOrbitCam\n"
                                "position touchOrbitCam\nscreenshot " + d + "/ready.png\nwait 4\nposition touchOrbitCam\nquit\n");
  auto window = StartWindow({"--script", script.string(), "--set", "developmentBuild=true"});  // the camera row
  ASSERT_TRUE(WaitForFile(dir_ / "ready.png", 60)) << Slurp(dir_ / "output.txt");
  std::string id = Xdotool("search --sync --name '^Nightlane$'");
  id = id.substr(0, id.find('\n'));
  ASSERT_FALSE(id.empty());
  Xdotool("mousemove --window " + id + " 150 400 mousedown 1");
  for (int x = 170; x <= 350; x += 20) {
    Xdotool("mousemove --window " + id + " " + std::to_string(x) + " 400");
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Xdotool("mouseup 1");
  ASSERT_EQ(window->Wait(60), 0) << Slurp(dir_ / "output.txt");

  std::vector<std::string> positions;  // the lines of three numbers the `position` commands printed
  std::istringstream lines(Slurp(dir_ / "output.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    float x, y, z;
    std::string rest;
    if (in >> x >> y >> z && !(in >> rest)) positions.push_back(line);
  }
  ASSERT_EQ(positions.size(), 2u) << Slurp(dir_ / "output.txt");
  EXPECT_NE(positions[0], positions[1]) << "the orbit camera moved along its path";
}

// Resizing the window (through the X server) changes the screen's size the game reads: the debug
// panel's "Screen: WxH" line follows, and the next frame is drawn at the new size.
TEST_F(WindowTest, TheScreenSizeFollowsAResizedWindow) {
  const std::string d = dir_.string();
  fs::path script = WriteScript("wait 5\nexpect scene 1\nexpect text screenResolution = Screen: 540x960\n"
                                "screenshot " + d + "/ready.png\nwait 3\nexpect text screenResolution = Screen: 600x800\n"
                                "screenshot " + d + "/resized.png\nquit\n");
  auto window = StartWindow({"--script", script.string(), "--set", "developmentBuild=true"});
  ASSERT_TRUE(WaitForFile(dir_ / "ready.png", 60)) << Slurp(dir_ / "output.txt");
  std::string id = Xdotool("search --sync --name '^Nightlane$'");
  id = id.substr(0, id.find('\n'));
  ASSERT_FALSE(id.empty());
  Xdotool("windowsize " + id + " 600 800");
  ASSERT_EQ(window->Wait(60), 0) << Slurp(dir_ / "output.txt");
  const Image resized = ReadPng(dir_ / "resized.png");
  EXPECT_EQ(resized.width, 600);
  EXPECT_EQ(resized.height, 800);
}

// The two highways are one builder with different scene data; the main camera's background
// colour is part of it, so above the horizon the day highway is sky blue and the night one dark.
TEST_F(WindowTest, TheDayAndNightHighwaysHaveTheirOwnSky) {
  const std::string d = dir_.string();
  for (const char* scene : {"2", "3"}) {
    fs::path script = WriteScript(std::string("wait 5\npress SelectMode 0\nwait 1\npress SelectScene ") + scene +
                                  "\nwait 10\nexpect scene " + scene + "\nscreenshot " + d + "/highway" + scene + ".png\nquit\n");
    auto window = StartWindow({"--script", script.string()});
    ASSERT_EQ(window->Wait(120), 0) << Slurp(dir_ / "output.txt");
  }
  ExpectRegions(dir_ / "highway2.png", {{"day sky", 150, 200, 240, 80, {153, 181, 230}}});
  ExpectRegions(dir_ / "highway3.png", {{"night sky", 150, 200, 240, 80, {5, 8, 18}}});
}

// The speeds the script's `race` lines printed, in order.
std::vector<int> Speeds(const std::string& output) {
  std::vector<int> speeds;
  for (std::size_t at = output.find(" speed "); at != std::string::npos; at = output.find(" speed ", at + 1))
    speeds.push_back(std::atoi(output.c_str() + at + 7));
  return speeds;
}

TEST_F(WindowTest, HoldingTheUpKeyDrivesTheGasButton) {
  const std::string d = dir_.string();
  fs::path script = WriteScript("wait 5\npress SelectMode 0\nwait 1\npress SelectScene 2\nwait 12\nexpect scene 2\n"
                                "race\nscreenshot " + d + "/ready.png\nwait 4\nrace\nscreenshot " + d + "/held.png\nquit\n");
  auto window = StartWindow({"--script", script.string()});
  ASSERT_TRUE(WaitForFile(dir_ / "ready.png", 90)) << Slurp(dir_ / "output.txt");
  std::string id = Xdotool("search --sync --name '^Nightlane$'");
  id = id.substr(0, id.find('\n'));
  ASSERT_FALSE(id.empty());
  Xdotool("mousemove --window " + id + " 270 300 keydown Up");  // keys go to the window under the pointer
  const bool held = WaitForFile(dir_ / "held.png", 30);
  Xdotool("keyup Up");
  ASSERT_TRUE(held) << Slurp(dir_ / "output.txt");
  ASSERT_EQ(window->Wait(60), 0) << Slurp(dir_ / "output.txt");
  const std::vector<int> speeds = Speeds(Slurp(dir_ / "output.txt"));
  ASSERT_EQ(speeds.size(), 2u) << Slurp(dir_ / "output.txt");
  EXPECT_GT(speeds[1], speeds[0]) << "coasting, then with the key held";
}

// The x of each line of three numbers (a `position` command's) in output, in order.
std::vector<float> PositionsX(const std::string& output) {
  std::vector<float> xs;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    float x, y, z;
    std::string rest;
    if (in >> x >> y >> z && !(in >> rest)) xs.push_back(x);
  }
  return xs;
}

// Tilt steering (a fresh install's) with no accelerometer: the mouse's x steers, but holding GAS
// with the mouse in the bottom-right corner leaves the car in its lane; on the road, the mouse at
// the right edge steers it right.
TEST_F(WindowTest, TheMouseSteersOverTheRoadButNotWhileItHoldsGas) {
  const std::string d = dir_.string();
  fs::path script = WriteScript("wait 5\npress SelectMode 0\nwait 1\npress SelectScene 2\nwait 12\nexpect scene 2\n"
                                "position StreetHatch (Clone)\nscreenshot " + d + "/ready.png\nwait 3\n"
                                "position StreetHatch (Clone)\nrace\nscreenshot " + d + "/held.png\nwait 3\n"
                                "position StreetHatch (Clone)\nquit\n");
  auto window = StartWindow({"--script", script.string(), "--set", "trafficPlacement=-10.1:5000"});
  ASSERT_TRUE(WaitForFile(dir_ / "ready.png", 90)) << Slurp(dir_ / "output.txt");
  std::string id = Xdotool("search --sync --name '^Nightlane$'");
  id = id.substr(0, id.find('\n'));
  ASSERT_FALSE(id.empty());
  Xdotool("mousemove --window " + id + " 490 905 mousedown 1");  // GAS, in window points
  const bool held = WaitForFile(dir_ / "held.png", 30);
  Xdotool("mousemove --window " + id + " 535 400 mouseup 1");
  ASSERT_TRUE(held) << Slurp(dir_ / "output.txt");
  ASSERT_EQ(window->Wait(60), 0) << Slurp(dir_ / "output.txt");
  const std::string output = Slurp(dir_ / "output.txt");
  const std::vector<float> xs = PositionsX(output);
  ASSERT_EQ(xs.size(), 3u) << output;
  EXPECT_NEAR(xs[1], xs[0], 0.3f) << "holding GAS kept the lane";
  EXPECT_GT(Speeds(output).at(0), 50) << "and GAS drove the car";
  EXPECT_GT(xs[2], xs[1] + 1) << "the mouse on the road's right steered right";
}

// The system ending the game, a kill or a closed terminal ends the window as its close button does:
// the store saved, and the exit status 128 + the signal.
TEST_F(WindowTest, EachEndingSignalSavesTheStoreAndExits128PlusTheSignal) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const fs::path data = dir_ / "data";
    fs::remove_all(data);  // each signal on a fresh installation
    const fs::path ready = dir_ / ("ready-" + std::to_string(signal) + ".png");
    fs::path script = WriteScript("wait 5\nexpect scene 1\npress SelectMode 2\nscreenshot " + ready.string() + "\n");
    auto window = StartWindow({"--script", script.string()});
    ASSERT_TRUE(WaitForFile(ready, 60)) << Slurp(dir_ / "output.txt");
    window->Signal(signal);
    ASSERT_EQ(window->Wait(60), 128 + signal) << Slurp(dir_ / "output.txt");
    const auto stored = RunCommand(Quote(NIGHTLANE_BINARY) + " prefs --data-dir " + Quote(data.string()) + " get SelectedModeIndex");
    EXPECT_EQ(stored.output, "2\n");
  }
}

TEST(WindowErrors, NoDisplayIsOneClearLineAndAFailure) {
  const auto r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + Quote(NIGHTLANE_BINARY) +
                            " window --data-dir " + Quote((fs::temp_directory_path() / "nightlane-window-nodisplay").string()));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.output, "nightlane: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; try nightlane play\n");
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "nightlane-window-nodisplay")) << "nothing is stored without a window";
}

TEST_F(WindowTest, AMissingFontNamesTheFileAndThePackage) {
  auto window = StartWindow({"--set", "fontDir=" + (dir_ / "no-fonts").string()});
  EXPECT_EQ(window->Wait(30), 2);
  const std::string output = Slurp(dir_ / "output.txt");
  EXPECT_NE(output.find("font not found: " + (dir_ / "no-fonts" / "DejaVuSans.ttf").string()), std::string::npos) << output;
  EXPECT_NE(output.find("fonts-dejavu-core"), std::string::npos) << output;
}

TEST(WindowScript, ScreenshotAndVisibleWithoutAWindowFailTheLine) {
  const fs::path dir = fs::temp_directory_path() / ("nightlane-window-play-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    std::string line;
    const char* message;
  } cases[] = {{"screenshot " + (dir / "x.png").string(), "shot.nls:2: screenshot needs a window: run the script with nightlane window"},
               {"visible SplashVideo", "shot.nls:2: visible needs a window: run the script with nightlane window"},
               {"expect visible SplashVideo > 0.5", "shot.nls:2: visible needs a window: run the script with nightlane window"}};
  for (const Case& c : cases) {
    std::ofstream(dir / "shot.nls") << "wait 0.1\n" << c.line << "\n";
    const auto r = RunCommand(Quote(NIGHTLANE_BINARY) + " play --data-dir " + Quote((dir / "data").string()) +
                              " --script " + Quote((dir / "shot.nls").string()));
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  EXPECT_FALSE(fs::exists(dir / "x.png"));
  fs::remove_all(dir);
}

}  // namespace
