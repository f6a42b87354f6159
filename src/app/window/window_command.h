#pragma once
// `nightlane window`: the game in an SDL2 window, the same session and script language as `play`,
// game time at real speed.
//
// Exit status: the script's (0, 1 for a failed expectation, 2 for a command that could not run);
// 0 when the window is closed or the game quits; 3 when there is no display to open a window on
// ("nightlane: no display: … try nightlane play") or no OpenGL ES 3.0 driver ("nightlane: no
// OpenGL ES 3.0: …; install the Debian packages libgl1-mesa-dri and libegl1, …"). Other errors (a missing font, a bad setting)
// are thrown for main to report. However the run ends, the session shuts down and the store is
// saved, as in `play`.
#include <string>

#include "platform/engine/settings.h"

namespace app::window {

struct WindowCommandOptions {
  std::string scriptFile;  // empty: no script, play until the window closes
  bool frameStats = false;  // print the frame-timing table on exit
  bool postProcess = true;  // false: frames skip the post-processing stack (--no-post)
};

int RunWindowCommand(engine::Settings settings, const WindowCommandOptions& options);

}  // namespace app::window
