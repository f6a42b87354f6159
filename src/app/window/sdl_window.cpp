#include "app/window/sdl_window.h"

#include <epoxy/gl.h>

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

const char* GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "unknown";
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
  auto fail = [this](auto error) {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw error;
  };
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (shape.hidden) flags |= SDL_WINDOW_HIDDEN;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  const WindowSize size = FitToDisplay({shape.width, shape.height}, {usable.w, usable.h});
  window_ = SDL_CreateWindow(shape.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, flags);
  if (!window_) {
    const std::string error = SDL_GetError();
    // SDL refuses an OpenGL window when it cannot load a GL library at all.
    if (error.find("GL") != std::string::npos || error.find("EGL") != std::string::npos)
      fail(NoGl(error));
    fail(std::runtime_error("cannot open a window: " + error));
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) fail(NoGl(SDL_GetError()));
  if (epoxy_gl_version() < 30) fail(NoGl(std::string("the driver offers only ") + GlString(GL_VERSION)));
  SDL_GL_SetSwapInterval(shape.vsync ? 1 : 0);
  rendererName_ = std::string("OpenGL ES 3.0 context: ") + GlString(GL_VERSION) + ", " + GlString(GL_RENDERER);
}

SdlWindow::~SdlWindow() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

void SdlWindow::OutputSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void SdlWindow::PointScale(float& x, float& y) const {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  OutputSize(pw, ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  x = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
  y = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
}

}  // namespace app::window
