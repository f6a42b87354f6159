// nightlane: `window` hands the whole command line to `nightlane-window`, the executable built in
// the same folder (see window_launch.h).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "app/main/window_launch.h"

namespace app {

namespace {

// The window host beside this executable: found through /proc/self/exe, so it works from the
// build tree, an install and through symbolic links alike.
std::filesystem::path WindowHostPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("cannot find the window host: /proc/self/exe: " + error.message());
  return self.parent_path() / "nightlane-window";
}

}  // namespace

int LaunchWindow(char** argv, engine::Settings, const window::WindowCommandOptions&) {
  const std::string host = WindowHostPath().string();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::execv(host.c_str(), argv);  // returns only on failure
  throw std::runtime_error("cannot start the window host " + host + ": " + std::strerror(errno));
}

}  // namespace app
