#pragma once
// How `nightlane window` reaches the window host.
//
// The game's executable, `nightlane`, links no window, X11, Wayland, GL or audio library, so
// `play`, `prefs`, `settings`, `ip` and `--help` start without the loader mapping any of them.
// The window host is a second executable, `nightlane-window`, built beside it from the same
// command line (main.cpp) with the window host linked in. The two differ only in this function:
//
//   nightlane          replaces itself with `nightlane-window` (exec: same process id, standard
//                      streams, signals and exit status), passing its arguments unchanged
//   nightlane-window   runs the window in this process
//
// Called after the command line and the settings have been checked, so a usage error is reported
// the same way by either executable.
#include "app/window/window_command.h"
#include "platform/engine/settings.h"

namespace app {

int LaunchWindow(char** argv, engine::Settings settings, const window::WindowCommandOptions& options);

}  // namespace app
