#pragma once
// The SDL video subsystem, one window and its OpenGL ES 3.0 context (24-bit depth buffer), owned
// together and released in reverse. The context is current on the constructing thread.
//
// SDL's default GL path is kept (GLX under X11): under Xvfb it presents a 540x960 frame in about a
// quarter of the time that forcing EGL takes. With SDL_VIDEODRIVER=offscreen (benchmarks, tests
// without an X server) SDL makes the context on an EGL pbuffer: the same code, nothing shown.
#include <SDL.h>

#include <stdexcept>
#include <string>

namespace app::window {

// No display to open a window on (no X server, no Wayland compositor).
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A display but no OpenGL ES 3.0 (no GL driver installed, or one too old).
struct NoGl : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct WindowSpec {
  // The preferred logical size (points), made smaller to fit the display (window_fit.h); the
  // drawable may be larger on a high-DPI screen.
  int width = 540;
  int height = 960;
  std::string title = "Nightlane";
  bool vsync = true;
  bool hidden = false;  // off-screen runs (benchmarks)
};

class SdlWindow {
 public:
  // Throws NoDisplay when SDL finds no video device, NoGl when no GL ES 3.0 context can be made,
  // std::runtime_error for anything else.
  explicit SdlWindow(const WindowSpec& shape);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  // Pixels of the drawable; window points × the display's scale.
  void OutputSize(int& width, int& height) const;
  // Pixels per window point along x and y (mouse positions come in points).
  void PointScale(float& x, float& y) const;
  // "OpenGL ES 3.0 context: OpenGL ES 3.2 Mesa 22.3.6, llvmpipe (…)".
  const std::string& RendererName() const { return rendererName_; }
  void Present() const { SDL_GL_SwapWindow(window_); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string rendererName_;
};

}  // namespace app::window
