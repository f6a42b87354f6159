#pragma once
// The window's part of every fixed step (HeadlessHost drives the steps in real time): input
// before the tick, drawing and presenting after it, screenshots, and frame timing.
//
// Per step: BeforeStep pumps SDL events (closing the window asks the game to quit, mouse and keys
// go through the InputRouter, F12 asks for a screenshot); the engine ticks; AfterStep draws the
// world from the main camera, runs it through the post-processing stack (the screen-space UI
// is not post-processed), draws the UI over it, and presents. A screenshot reads the drawn
// frame back before it is presented.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "app/window/input_router.h"
#include "app/window/tilt_sensor.h"
#include "app/window/post_pass.h"
#include "app/window/sdl_window.h"
#include "app/window/text_renderer.h"
#include "app/window/ui_layout.h"
#include "app/window/ui_renderer.h"
#include "app/window/world_renderer.h"

namespace app::window {

// Milliseconds per step, for the frame-timing table.
struct FrameTimes {
  struct Figure {
    double totalMs = 0, maxMs = 0;
    void Add(double ms);
  };
  std::uint64_t frames = 0;
  Figure logic;    // the engine's tick and the session's after-frame work
  Figure render;   // world and UI drawn into the back buffer
  Figure post;     // the world read back, through the post-processing stack, and drawn again
  Figure present;  // handing the frame to the display (waits for vsync where there is one)
};

class WindowHost : public StepHooks {
 public:
  // postProcess false leaves the post-processing stack out of the frame (for comparison runs).
  WindowHost(GameSession& session, SdlWindow& window, TextRenderer& text, bool postProcess = true);

  void BeforeStep() override;
  void AfterStep() override;
  void Screenshot(const std::string& file) override;

  const FrameTimes& times() const { return times_; }

 private:
  // Draws the frame; times, when given, receives the render and post-processing figures.
  void Render(FrameTimes* times);
  void Capture(const std::string& file);
  void ToPixels(float& x, float& y) const;
  // The engine's pointer position follows the mouse: pixels from the bottom left, as on a phone.
  // Set before a press is handled, so what reads the position on pointer-down sees the press.
  void FeedPointer(float x, float y);

  using Clock = std::chrono::steady_clock;
  GameSession& session_;
  SdlWindow& window_;
  UiLayout layout_;
  InputRouter input_;
  TiltSensor tilt_;
  WorldRenderer world_;
  PostPass post_;
  bool postProcess_;
  UiRenderer ui_;
  TextRenderer& text_;
  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  bool screenshotKey_ = false;
  Clock::time_point tickStart_;
  FrameTimes times_;
};

}  // namespace app::window
