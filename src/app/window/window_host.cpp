/*
 * Wraps the engine's tick in the window's work and times it. BeforeStep turns SDL events into
 * engine input and starts the clock that AfterStep reads; AfterStep then updates the sound,
 * renders and presents. Render refreshes width_, height_ and layout_, and Capture reads the frame
 * back at that size, so Capture has to come after Render and before Present. frameMs_ gathers one
 * step's stages until the total is recorded.
 */
#include "app/window/window_host.h"

#include <algorithm>

#include "app/window/png_writer.h"
#include "platform/engine/log.h"
#include "platform/engine/wall_clock_stamp.h"
#include "platform/media/audio_mixer.h"

namespace app::window {

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void FrameTimes::Figure::Add(double ms) {
  totalMs += ms;
  maxMs = std::max(maxMs, ms);
}

WindowHost::WindowHost(GameSession& session, SdlWindow& window, FrameRenderer& renderer, WindowHostOptions options)
    : session_(session), window_(window), renderer_(renderer), options_(options) {}

// Without finishStages the figure covers the time spent issuing GL calls, not the GPU's work on
// them.
double WindowHost::StageEnd(Clock::time_point start) const {
  if (options_.finishStages) glFinish();
  return MillisecondsSince(start);
}

// SDL reports the mouse in window points while the layout is in pixels: at a scale of 2, (100, 50)
// becomes (200, 100).
void WindowHost::ToPixels(float& x, float& y) const {
  float sx = 1, sy = 1;
  window_.PointScale(sx, sy);
  x *= sx;
  y *= sy;
}

void WindowHost::FeedPointer(float x, float y) {
  int width = 0, height = 0;
  window_.OutputSize(width, height);
  // Flips y: in a window 960 pixels high, 10 from the top is 950 from the bottom.
  session_.engine().app().pointerPosition = {x, static_cast<float>(height) - y};
}

void WindowHost::SteerByMouse(float x) {
  if (tilt_.HasAccelerometer() || input_.OnControl()) return;
  int width = 0, height = 0;
  window_.OutputSize(width, height);
  session_.engine().app().tilt = TiltSensor::FromMouse(x, width);
}

void WindowHost::BeforeStep() {
  engine::Engine& e = session_.engine();
  SDL_Event event;
  // The layout is built on the first pointer event and kept for the rest of the pump, so steps
  // without one skip the cost, and later events hit the same layout even if an earlier one changed
  // the scene.
  bool laidOut = false;
  // Pointer events hit what the scene holds now (a script may have changed it since the last draw).
  auto layout = [&]() -> const ui::UiLayout& {
    if (!laidOut) {
      window_.OutputSize(width_, height_);
      layout_.Build(e, width_, height_);
      laidOut = true;
    }
    return layout_;
  };
  // Comes before the events, as SteerByMouse may write the same tilt while they are handled.
  tilt_.Read(e.app().tilt);
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        e.app().Quit();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT) break;
        float x = static_cast<float>(event.button.x), y = static_cast<float>(event.button.y);
        ToPixels(x, y);
        FeedPointer(x, y);
        if (event.type == SDL_MOUSEBUTTONDOWN) input_.PointerDown(layout(), x, y);
        else input_.PointerUp(layout(), x, y);
        SteerByMouse(x);
        break;
      }
      case SDL_MOUSEMOTION: {
        float x = static_cast<float>(event.motion.x), y = static_cast<float>(event.motion.y);
        ToPixels(x, y);
        FeedPointer(x, y);
        input_.PointerMove(layout(), x, y);
        SteerByMouse(x);
        break;
      }
      case SDL_KEYDOWN:
        // The key just leaves a flag: the picture is taken in AfterStep, once the tick's frame is
        // drawn.
        if (event.key.keysym.sym == SDLK_F12) screenshotKey_ = true;
        else input_.KeyDown(e, event.key.keysym.sym);
        break;
      case SDL_KEYUP:
        input_.KeyUp(e, event.key.keysym.sym);
        break;
      case SDL_WINDOWEVENT:
        // As a phone does when the game goes to the background.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) e.Extension<media::AudioMixer>().muted = true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) e.Extension<media::AudioMixer>().muted = false;
        break;
      default:
        break;
    }
  }
  // The screen's size follows the window (the layout reads the drawable each frame; game code
  // reads these facts).
  int width = 0, height = 0;
  window_.OutputSize(width, height);
  // A size of zero keeps the last one, so game code never gets an empty screen from here.
  if (width > 0 && height > 0 && (width != e.app().screenWidth() || height != e.app().screenHeight()))
    e.app().SetScreenSize(width, height);
  // Started after the event pump, so input handling is not counted as logic.
  tickStart_ = Clock::now();
}

void WindowHost::AfterStep(bool draw) {
  const double logic = MillisecondsSince(tickStart_);
  times_.logic.Add(logic);
  // Counts each step, drawn or not, whereas render, present and total grow on drawn steps alone.
  ++times_.frames;
  frameMs_ = logic;
  if (sound_) {
    const Clock::time_point soundStart = Clock::now();
    sound_->Update(session_.engine());
    const double sound = MillisecondsSince(soundStart);
    times_.sound.Add(sound);
    frameMs_ += sound;
  }
  // A pending screenshot forces a draw even when the host is behind.
  if (!draw && !screenshotKey_) return;
  Render(&times_);
  if (screenshotKey_) {
    screenshotKey_ = false;
    // "nightlane-20261224-051500.png" in the working directory.
    const std::string file = engine::WallClockStamp("nightlane-%Y%m%d-%H%M%S.png", engine::ClockZone::Local);
    // A picture that cannot be written is logged and the game goes on.
    try {
      Capture(file);
      engine::Log::Info("screenshot " + file);
    } catch (const std::exception& error) {
      engine::Log::Error(error.what());
    }
  }
  // Started after the capture, so reading back and writing a screenshot stays out of present and
  // total.
  const Clock::time_point presentStart = Clock::now();
  window_.Present();
  const double present = StageEnd(presentStart);
  times_.present.Add(present);
  times_.total.Add(frameMs_ + present);
}

void WindowHost::Screenshot(const std::string& file) {
  // With no times given, a requested screenshot leaves the figures and frameMs_ untouched.
  Render(nullptr);
  Capture(file);
  window_.Present();
}

double WindowHost::VisibleFraction(const engine::GameObject& root) {
  window_.OutputSize(width_, height_);
  return renderer_.VisibleFraction(session_.engine(), root, width_, height_);
}

void WindowHost::Render(FrameTimes* times) {
  Clock::time_point start = Clock::now();
  window_.OutputSize(width_, height_);
  engine::Engine& e = session_.engine();
  renderer_.DrawWorld(e, width_, height_, options_.postProcess);
  // The world's share; the UI's is added after the post stage, which is timed on its own in
  // between.
  double render = StageEnd(start);
  start = Clock::now();
  renderer_.DrawPost(e, width_, height_);
  const double post = StageEnd(start);
  start = Clock::now();
  // Built anew, since the tick may have changed the scene after BeforeStep's layout.
  layout_.Build(e, width_, height_);
  renderer_.DrawUi(layout_, input_, width_, height_);
  render += StageEnd(start);
  if (!times) return;
  times->render.Add(render);
  // DrawPost runs either way; with the stack off, its time goes into the total alone.
  if (options_.postProcess) times->post.Add(post);
  frameMs_ += render + post;
}

void WindowHost::Capture(const std::string& file) {
  WritePng(file, width_, height_, renderer_.ReadFrame(width_, height_));
}

}  // namespace app::window
