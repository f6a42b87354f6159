// Listening to the window: the nightlane window in a private X server with SDL's disk audio driver,
// which writes the mixed stream (44.1 kHz, 16-bit stereo) to a file in real time, and the samples
// measured. A script moment is found in the stream by a marker: the script writes a screenshot
// named after it, and the test notes how much sound the file held when the screenshot appeared
// (within the driver's buffer and the poll, ~50 ms), so a slow machine cannot shift the windows.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "web_root.h"
#include "x_server.h"

namespace {

namespace fs = std::filesystem;
using window_test::Process;
using window_test::XServer;

constexpr double kRate = 44100;

// The left channel of the stream (the mix is mono on both sides).
struct Recording {
  std::vector<std::int16_t> left;
  std::map<std::string, double> marks;  // marker name → seconds into the stream

  // Samples from mark + from to mark + to seconds.
  std::span<const std::int16_t> Window(const std::string& mark, double from, double to) const {
    const auto it = marks.find(mark);
    if (it == marks.end()) return {};
    const auto begin = static_cast<std::size_t>(std::max(0.0, (it->second + from) * kRate));
    const auto end = std::min(left.size(), static_cast<std::size_t>((it->second + to) * kRate));
    if (begin >= end) return {};
    return std::span<const std::int16_t>(left).subspan(begin, end - begin);
  }
};

double Rms(std::span<const std::int16_t> s) {
  double sum = 0;
  for (std::int16_t v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

int Peak(std::span<const std::int16_t> s) {
  int peak = 0;
  for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

// The longest stretch of exact silence in s, in seconds. A silence held for 2 s is checked as a
// stretch of at least kSilenceSeconds found near its mark, not as a fixed window after the mark:
// the mark is read from the file the audio thread writes, which lags or leads the game by a buffer
// or more, and on a busy machine the driver writes less than the time that passed (a 2 s hold
// came out as 1.2 s) while the game's own clock may run slow. What plays otherwise (the music, the
// engine at speed) is never silent for a tenth of that.
constexpr double kSilenceSeconds = 0.5;
double LongestSilence(std::span<const std::int16_t> s) {
  std::size_t longest = 0, run = 0;
  for (std::int16_t v : s) longest = std::max(longest, run = v == 0 ? run + 1 : 0);
  return static_cast<double>(longest) / kRate;
}

// The fundamental of a tone, from the zero crossings of the signal under a gentle low-pass (the
// engine note's upper harmonics would otherwise add crossings).
double ToneHz(std::span<const std::int16_t> s) {
  double smooth = 0;
  bool above = false;
  int crossings = 0;
  for (std::int16_t v : s) {
    smooth += (v - smooth) * 0.05;
    if ((smooth > 0) != above) {
      above = smooth > 0;
      ++crossings;
    }
  }
  return s.empty() ? 0 : crossings / 2.0 / (static_cast<double>(s.size()) / kRate);
}

using window_test::WebRoot;

class SoundTest : public window_test::XvfbTest {
 protected:
  SoundTest() : XvfbTest("nightlane-sound-") {}

  // "mark NAME" lines in script become marker screenshots.
  Recording Listen(const std::string& script, const std::vector<std::string>& extra, int timeoutSeconds) {
    std::istringstream in(script);
    std::ostringstream out;
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("mark ", 0) == 0) {
        names.push_back(line.substr(5));
        out << "screenshot " << (dir_ / ("mark-" + names.back() + ".png")).string() << '\n';
      } else {
        out << line << '\n';
      }
    }
    std::ofstream(dir_ / "script.nls") << out.str();
    const fs::path raw = dir_ / "sound.raw";
    std::vector<std::string> args{NIGHTLANE_BINARY, "window", "--data-dir", (dir_ / "data").string(), "--script",
                                  (dir_ / "script.nls").string(), "--set", "websiteUrl=" + web_.Url(), "--set",
                                  "randomSeed=7"};
    args.insert(args.end(), extra.begin(), extra.end());
    const char* asan = std::getenv("ASAN_OPTIONS");
    Process window(args,
                   {"DISPLAY=" + server_->display(), "WAYLAND_DISPLAY=", "LP_NUM_THREADS=2",
                    "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw.string(),
                    // As window_test: the window keeps every sanitizer check but the leak report.
                    "ASAN_OPTIONS=" + std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0"},
                   (dir_ / "output.txt").string());
    Recording rec;
    int status = -1;
    bool killed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (!window.Ended(status)) {
      for (const std::string& name : names)
        if (!rec.marks.count(name) && fs::exists(dir_ / ("mark-" + name + ".png"))) {
          std::error_code ec;
          rec.marks[name] = static_cast<double>(fs::file_size(raw, ec)) / 4 / kRate;
        }
      if (!killed && std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the window ran past " << timeoutSeconds << " s";
        window.Signal(SIGKILL);
        killed = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream output(dir_ / "output.txt");
    std::stringstream log;
    log << output.rdbuf();
    EXPECT_EQ(status, 0) << log.str();
    for (const std::string& name : names) EXPECT_TRUE(rec.marks.count(name)) << "no marker " << name;
    std::ifstream file(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
      std::int16_t left = 0;
      std::memcpy(&left, &bytes[i], 2);
      rec.left.push_back(left);
    }
    return rec;
  }

  WebRoot web_;
};

TEST_F(SoundTest, TheMenuMusicPlaysThroughThePauseAndIsSilentAtMusicVolumeZero) {
  const Recording r = Listen(R"(wait 7
expect scene 1
mark menu
wait 2
audio pause on
audio volume 0
mark listener-off
wait 2
audio pause off
audio volume 1
press EnableMenu optionsMenu
wait 0.5
press MusicVolumeDown
press MusicVolumeDown
press MusicVolumeDown
press MusicVolumeDown
press MusicVolumeDown
press MusicVolumeDown
press MusicVolumeDown
press MusicVolumeDown
press MusicVolumeDown
press MusicVolumeDown
expect text musicVolumeText = MUSIC 0%
mark music-off
wait 2
press MusicVolumeUp
mark music-back
wait 2
quit
)",
                             {}, 60);
  const double music = Rms(r.Window("menu", 0.3, 1.7));
  EXPECT_GT(music, 500) << "the soundtrack plays in the menu";
  EXPECT_GT(Rms(r.Window("listener-off", 0.3, 1.7)), 0.5 * music)
      << "the soundtrack ignores the listener's pause and volume";
  // Silent from the last click of the presses to the one that turns the music up, 2 s later.
  EXPECT_LT(LongestSilence(r.Window("menu", 0, 2)), 0.1 * kSilenceSeconds) << "the music never rests that long";
  EXPECT_GT(LongestSilence(r.Window("music-off", -0.5, 2.5)), kSilenceSeconds) << "music volume 0 is silence";
  const double tenth = Rms(r.Window("music-back", 0.3, 1.7));
  EXPECT_GT(tenth, 0.03 * music);
  EXPECT_LT(tenth, 0.2 * music) << "one step up is a tenth of the music";
}

TEST_F(SoundTest, TheEngineRisesWithSpeedPauseAndVolumeSilenceItACrashStandsOutAndNothingClips) {
  const Recording r = Listen(R"(wait 7
expect scene 1
press SelectMode 0
wait 0.5
press SelectScene 2
wait 1
mark drive-in
wait 7
down GAS
wait 5
mark fast
press PauseGame
mark paused
wait 2
press ResumeGame
wait 1.5
audio volume 0
mark volume-zero
wait 2
audio volume 1
down BRAKE
wait 1
mark full-mix
kill player
mark crash
wait 1.5
quit
)",
                             {"--set", "trafficPlacement=40:3000"}, 90);
  // The intro drives the car in on the pinned gas, from a standstill; the race's gas holds it at
  // its top speed; a hard brake adds the tyres before the crash.
  const double starting = ToneHz(r.Window("drive-in", 0, 1));
  const double top = ToneHz(r.Window("fast", -1.2, -0.2));
  EXPECT_GT(top, starting + 50) << "the engine note climbs as the car gains speed";
  EXPECT_NEAR(top, 208, 15) << "at top speed the note is at pitch 2.08 of its 100 Hz";

  // Each held for 2 s, with 1.5 s of the engine between them, so neither silence is taken for the other.
  EXPECT_LT(LongestSilence(r.Window("fast", -1.2, -0.2)), 0.1 * kSilenceSeconds) << "the engine at speed never rests";
  EXPECT_GT(LongestSilence(r.Window("paused", -0.5, 2.5)), kSilenceSeconds) << "the race's pause holds the game's sounds";
  EXPECT_GT(LongestSilence(r.Window("volume-zero", -0.5, 2.5)), kSilenceSeconds) << "listener volume 0 is silence";

  const int engine = Peak(r.Window("fast", -1.2, -0.2));
  EXPECT_GT(Peak(r.Window("full-mix", -0.8, 0)), engine) << "the tyres over the engine";
  EXPECT_GT(Peak(r.Window("crash", 0, 0.8)), 1.5 * engine) << "the crash stands out";
  EXPECT_LT(Peak(r.left), 32767) << "the full mix never reaches full scale";
}

}  // namespace
