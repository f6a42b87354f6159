// The window's sound against SDL's own audio thread (the disk driver: no sound card, no display):
// whatever that thread reads stays alive until the device has stopped. Under ThreadSanitizer a
// clip freed after the thread last mixed it, with no hand-over between the two, is reported even
// when they do not meet in time.
#include "app/window/window_sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowSoundThreads, TheDeviceStopsBeforeTheClipsItMixesAreFreed) {
  const fs::path stream = fs::temp_directory_path() / ("nightlane-window-sound-" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", stream.c_str(), 1);
  engine::Engine e;
  auto& music = e.CreateObject("music").AddComponent<media::AudioSource>();
  music.clip = content::clips::kMenuNightDrive;
  music.loop = true;
  music.Play();

  auto sound = std::make_unique<app::window::WindowSound>();
  sound->Update(e);  // the music takes a voice
  // The device's thread mixes a few buffers of it (23 ms each), then the sound goes as at exit.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const auto written = [&]() -> std::uintmax_t {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(stream, ec);
    return ec ? 0 : size;
  };
  const std::uintmax_t before = written();  // silence, while the clips were made
  while (written() < before + 4u * 4096 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  sound.reset();
  std::ifstream file(stream, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), before + 4u * 4096);
  EXPECT_NE(bytes.find_first_not_of('\0', before), std::string::npos) << "the device's thread mixed the music";
  fs::remove(stream);
  ::unsetenv("SDL_DISKAUDIOFILE");
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
