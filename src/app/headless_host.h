#pragma once
// Drives a GameSession in fixed 60 Hz steps without a window.
//
// Game time is fast-forwarded (steps run back to back) unless realtime is set. While background
// work is in flight (a fetch, an HTTP request) steps are paced to real time, so a request that takes
// 200 ms of real time also takes at least 200 ms of game time and scripts see events in the order a
// player would. A paced step ends at its deadline or as soon as the work finishes, whichever
// comes first, so fast-forward never sleeps after the work is done (game time may lead real time
// by at most that one step).
#include <chrono>
#include <cstdint>

#include "app/game_session.h"

namespace app {

class HeadlessHost {
 public:
  static constexpr float kStep = 1.0f / 60.0f;

  HeadlessHost(GameSession& session, bool realtime) : session_(session), realtime_(realtime) {}

  void Step();
  void Frames(std::uint64_t n);
  // Steps until at least seconds of host time have passed (rounded to whole steps).
  void Advance(double seconds);
  bool QuitRequested();

 private:
  void Pace();

  GameSession& session_;
  bool realtime_;
  bool pacing_ = false;
  std::chrono::steady_clock::time_point paceStart_;
  std::uint64_t pacedSteps_ = 0;
};

}  // namespace app
