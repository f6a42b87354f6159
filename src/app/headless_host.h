#pragma once
// Drives a GameSession in fixed 60 Hz steps without a window.
//
// Game time is fast-forwarded (steps run back to back) unless realtime is set. While background
// work is in flight (a fetch, an HTTP request) steps are paced to real time, so a request that takes
// 200 ms of real time also takes at least 200 ms of game time and scripts see events in the order a
// player would. A paced step ends at its deadline or as soon as the work finishes, whichever
// comes first, so fast-forward never sleeps after the work is done (game time may lead real time
// by at most that one step).
// In real time on a machine too slow to draw every frame, a step that starts more than a step
// behind its time is not drawn (AfterStep(false)), at most kMaxUndrawnSteps in a row: game time
// keeps to real time at a lower frame rate, as a game does on a slow device.
#include <chrono>
#include <cstdint>
#include <string>

#include "app/game_session.h"

namespace app {

// What a host that draws adds to each step. The window host reads input before the tick and
// presents the frame after it; with no hooks the host is headless.
class StepHooks {
 public:
  virtual ~StepHooks() = default;
  virtual void BeforeStep() = 0;
  // draw false: the host is behind real time, and only what the eye needs (the frame) is left out.
  virtual void AfterStep(bool draw) = 0;
  // Writes the last presented frame as a PNG; throws std::runtime_error naming what failed.
  virtual void Screenshot(const std::string& file) = 0;
  // The share (0..1) of the frame's pixels where root or anything under it is the nearest
  // surface; throws std::runtime_error naming what failed.
  virtual double VisibleFraction(const engine::GameObject& root) = 0;
};

class HeadlessHost {
 public:
  static constexpr float kStep = 1.0f / 60.0f;
  static constexpr int kMaxUndrawnSteps = 3;  // so at least 15 frames a second are drawn

  HeadlessHost(GameSession& session, bool realtime) : session_(session), realtime_(realtime) {}

  void Step();
  // Runs n steps; stops early when the run is to end (QuitRequested) or the console's command is
  // interrupted (Ctrl-C, stop_signals.h).
  void Frames(std::uint64_t n);
  // Steps until at least seconds of host time have passed (rounded to whole steps), as Frames.
  void Advance(double seconds);
  // The game asked to quit, or a signal asked the run to end.
  bool QuitRequested();
  // Not owned; must outlive the host's use. nullptr for none.
  void SetHooks(StepHooks* hooks) { hooks_ = hooks; }
  // The script's `screenshot FILE`: throws std::runtime_error when no window draws the frame.
  void Screenshot(const std::string& file);
  // The script's `visible PATH`: throws std::runtime_error when no window draws the frame.
  double VisibleFraction(const engine::GameObject& root);

 private:
  // Waits for the step's time; true when the step starts more than a step behind it (real time only).
  bool Pace();

  GameSession& session_;
  bool realtime_;
  StepHooks* hooks_ = nullptr;
  bool pacing_ = false;
  std::chrono::steady_clock::time_point paceStart_;
  std::chrono::steady_clock::time_point lastStep_;
  bool hadStep_ = false;
  std::uint64_t pacedSteps_ = 0;
  int undrawnSteps_ = 0;
};

}  // namespace app
