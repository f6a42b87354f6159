// nightlane-window: `window` runs the window host in this process (see window_launch.h).
#include "app/main/window_launch.h"

namespace app {

int LaunchWindow(char**, engine::Settings settings, const window::WindowCommandOptions& options) {
  return window::RunWindowCommand(std::move(settings), options);
}

}  // namespace app
