#include "app/window/sdl_window.h"

#include <cstdlib>
#include <string_view>

#include "app/window/window_fit.h"

namespace app::window {

namespace {

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// SDL falls back to its off-screen driver when it finds no display, and its Wayland probe prints
// to stderr when there is no compositor: decide from the environment first, so "no display" is
// one clear line. SDL_VIDEODRIVER, when set, is the user's choice (kmsdrm on a console, offscreen
// for a deliberate headless window).
void RequireDisplay() {
  if (Set("SDL_VIDEODRIVER") || Set("WAYLAND_DISPLAY")) return;
  if (!Set("DISPLAY")) throw NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

}  // namespace

SdlWindow::SdlWindow(const WindowSpec& shape) {
  RequireDisplay();
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the first click on an unfocused window counts
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw NoDisplay(SDL_GetError());
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!Set("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw NoDisplay("no video device");
  }
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  const WindowSize size = FitToDisplay({shape.width, shape.height}, {usable.w, usable.h});
  window_ = SDL_CreateWindow(shape.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot open a window: " + error);
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  // SDL prefers an accelerated renderer; SDL_RENDER_DRIVER (e.g. "software") picks one by name.
  renderer_ = SDL_CreateRenderer(window_, -1, shape.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot draw in the window: " + error);
  }
}

SdlWindow::~SdlWindow() {
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

void SdlWindow::OutputSize(int& width, int& height) const {
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) SDL_GetWindowSize(window_, &width, &height);
}

void SdlWindow::PointScale(float& x, float& y) const {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  OutputSize(pw, ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  x = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
  y = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
}

std::string SdlWindow::RendererName() const {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
}

}  // namespace app::window
