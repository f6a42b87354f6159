#pragma once
// The window's part of every fixed step (HeadlessHost drives the steps in real time): input
// before the tick, drawing and presenting after it, screenshots, visible-fraction queries and
// frame timing.
//
// Per step: BeforeStep pumps SDL events (closing the window asks the game to quit, mouse and keys
// go through the InputRouter, F12 asks for a screenshot); the engine ticks; AfterStep draws the
// frame through the FrameRenderer (world, GPU post stack, UI) and presents it, unless the host is
// behind real time (draw false: the sound still follows the step). A screenshot reads the drawn
// frame back before it is presented.
#include <chrono>
#include <cstdint>
#include <string>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "app/window/frame_renderer.h"
#include "app/window/input_router.h"
#include "app/window/tilt_sensor.h"
#include "app/window/sdl_window.h"
#include "platform/ui/ui_layout.h"
#include "app/window/window_sound.h"

namespace app::window {

// Milliseconds per step, for the frame-timing table. GL queues its work: with finishStages the
// host waits for the GPU at the end of each stage, so each figure is that stage's own cost.
struct FrameTimes {
  struct Figure {
    double totalMs = 0, maxMs = 0;
    void Add(double ms);
  };
  std::uint64_t frames = 0;
  Figure logic;    // the engine's tick and the session's after-frame work
  Figure render;   // world and UI drawn
  Figure post;     // the post-processing stack's GPU passes
  Figure present;  // handing the frame to the display (waits for vsync where there is one)
  Figure sound;    // the audio sources handed to the voices (the mixing itself runs on SDL's thread)
  Figure total;    // the five together, per frame
};

struct WindowHostOptions {
  bool postProcess = true;    // false leaves the post-processing stack out (--no-post)
  bool finishStages = false;  // time each stage to the GPU's end (--frame-stats)
};

class WindowHost : public StepHooks {
 public:
  WindowHost(GameSession& session, SdlWindow& window, FrameRenderer& renderer, WindowHostOptions options);
  // Not owned; null plays nothing. The window's focus mutes and unmutes the engine's mixer either way.
  void SetSound(WindowSound* sound) { sound_ = sound; }

  void BeforeStep() override;
  void AfterStep(bool draw) override;
  void Screenshot(const std::string& file) override;
  double VisibleFraction(const engine::GameObject& root) override;

  const FrameTimes& times() const { return times_; }

 private:
  // Draws the frame; times, when given, receives the stage figures.
  void Render(FrameTimes* times);
  void Capture(const std::string& file);
  void ToPixels(float& x, float& y) const;
  // The engine's pointer position follows the mouse: pixels from the bottom left, as on a phone.
  // Set before a press is handled, so what reads the position on pointer-down sees the press.
  void FeedPointer(float x, float y);
  // Without an accelerometer the mouse's x is the tilt, except while the mouse is on a control
  // (InputRouter::OnControl): the tilt holds, so reaching for GAS and holding it does not steer
  // the car towards it. Called after the input router has seen the event.
  void SteerByMouse(float x);
  double StageEnd(std::chrono::steady_clock::time_point start) const;

  using Clock = std::chrono::steady_clock;
  GameSession& session_;
  SdlWindow& window_;
  FrameRenderer& renderer_;
  WindowHostOptions options_;
  ui::UiLayout layout_;
  InputRouter input_;
  TiltSensor tilt_;
  WindowSound* sound_ = nullptr;
  int width_ = 0, height_ = 0;
  bool screenshotKey_ = false;
  Clock::time_point tickStart_;
  double frameMs_ = 0;
  FrameTimes times_;
};

}  // namespace app::window
