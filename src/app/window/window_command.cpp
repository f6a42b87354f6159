#include "app/window/window_command.h"

#include <cstdio>
#include <iostream>
#include <optional>

#include "app/data_dir_lock.h"
#include "app/game_session.h"
#include "app/headless_host.h"
#include "app/script.h"
#include "app/stop_signals.h"
#include "app/window/sdl_window.h"
#include "app/window/frame_renderer.h"
#include "app/window/window_host.h"

namespace app::window {

namespace {

void PrintFrameTimes(const FrameTimes& t, std::ostream& out, const std::string& rendererName, int width, int height) {
  out << "renderer: " << rendererName << "\n";
  if (t.frames == 0) return;
  auto row = [&](const char* name, const FrameTimes::Figure& f) {
    char line[96];
    std::snprintf(line, sizeof line, "| %-8s | %8.3f | %8.3f |\n", name, f.totalMs / static_cast<double>(t.frames), f.maxMs);
    out << line;
  };
  out << "frame times over " << t.frames << " frames at " << width << "x" << height << "\n"
      << "| stage    | mean ms  | max ms   |\n|----------|----------|----------|\n";
  row("logic", t.logic);
  row("render", t.render);
  row("post", t.post);
  row("present", t.present);
  row("sound", t.sound);
  row("total", t.total);
}

}  // namespace

int RunWindowCommand(engine::Settings settings, const WindowCommandOptions& options) {
  std::vector<Command> commands;
  const std::string source = options.scriptFile.empty() ? "window" : options.scriptFile;
  if (!options.scriptFile.empty()) commands = ParseScript(ReadScriptFile(options.scriptFile), source);

  // Before SDL starts: SDL keeps handlers it finds installed, and the hint keeps it from its own.
  stop_signals::Install();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const WindowSpec shape;
  std::optional<SdlWindow> window;
  try {
    window.emplace(shape);
  } catch (const NoDisplay& e) {
    std::cerr << "nightlane: no display: " << e.what() << "; try nightlane play\n";
    return 3;
  } catch (const NoGl& e) {
    std::cerr << "nightlane: no OpenGL ES 3.0: " << e.what()
              << "; install the Debian packages libgl1-mesa-dri and libegl1, or try nightlane play\n";
    return 3;
  }
  FrameRenderer renderer(settings.GetString("fontDir"));
  const DataDirLock lock(ResolveDataDir(settings));  // one game per data directory, as `play`
  // The window's facts replace the headless stand-ins (the debug panel shows them).
  int width = 0, height = 0;
  window->OutputSize(width, height);  // the window may open smaller than its shape (window_fit.h)
  settings.Set("screenWidth", width);
  settings.Set("screenHeight", height);
  SDL_version sdl{};
  SDL_GetVersion(&sdl);
  settings.Set("graphicsDeviceName", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  settings.Set("graphicsDeviceType", "OpenGLES3");
  settings.Set("graphicsDeviceVersion", reinterpret_cast<const char*>(glGetString(GL_VERSION)) + std::string(", SDL ") +
                                            std::to_string(sdl.major) + "." + std::to_string(sdl.minor) + "." +
                                            std::to_string(sdl.patch));

  GameSession session(std::move(settings));
  session.Boot();
  HeadlessHost host(session, /*realtime=*/true);
  WindowHost hooks(session, *window, renderer, {options.postProcess, options.frameStats});
  WindowSound sound;
  hooks.SetSound(&sound);
  host.SetHooks(&hooks);
  ScriptRunner runner(session, host, std::cout, std::cerr, source);

  const RunResult ran = runner.Run(commands);
  int status = ran.status;
  if (status == 0 && !ran.quit)  // the script ran out: the player goes on until the window closes
    while (!host.QuitRequested()) host.Step();
  host.SetHooks(nullptr);
  hooks.SetSound(nullptr);
  sound.Close();  // before the engine frees the video sound tracks the device's thread may be reading
  status = FinalStatus(status, session.Shutdown(), std::cerr);
  if (options.frameStats) {
    int w = 0, h = 0;
    window->OutputSize(w, h);
    PrintFrameTimes(hooks.times(), std::cout, window->RendererName(), w, h);
  }
  return status;
}

}  // namespace app::window
