#pragma once
// The SDL video subsystem, one window and its renderer, owned together and released in reverse.
#include <SDL.h>

#include <stdexcept>
#include <string>

namespace app::window {

// No display to open a window on (no X server, no Wayland compositor).
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct WindowSpec {
  // The preferred logical size (points), made smaller to fit the display (window_fit.h); the
  // drawable may be larger on a high-DPI screen.
  int width = 540;
  int height = 960;
  std::string title = "Nightlane";
  bool vsync = true;
};

class SdlWindow {
 public:
  // Throws NoDisplay when SDL finds no video device, std::runtime_error for anything else.
  explicit SdlWindow(const WindowSpec& shape);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // Pixels of the drawable; window points × the display's scale.
  void OutputSize(int& width, int& height) const;
  // Pixels per window point along x and y (mouse positions come in points).
  void PointScale(float& x, float& y) const;
  // The renderer's name ("opengl", "software", …).
  std::string RendererName() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace app::window
