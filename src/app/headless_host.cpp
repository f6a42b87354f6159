#include "app/headless_host.h"

#include "app/stop_signals.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

namespace app {

bool HeadlessHost::Pace() {
  bool busy = session_.engine().BackgroundBusy();
  if (!realtime_ && !busy) {
    pacing_ = false;
    return false;
  }
  auto now = std::chrono::steady_clock::now();
  if (!pacing_) {
    pacing_ = true;
    paceStart_ = now;
    pacedSteps_ = 0;
  }
  ++pacedSteps_;
  auto due = paceStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(static_cast<double>(pacedSteps_) * kStep));
  if (due <= now) return realtime_ && now - due > std::chrono::duration<double>(kStep);
  // Fast-forward holds the step only while the work runs: it ends when the work does, which is
  // also when its continuation is queued, so the step after sees it exactly as a full sleep would.
  if (realtime_) {
    std::this_thread::sleep_until(due);
  } else {
    session_.engine().WaitBackgroundIdleUntil(due);
  }
  return false;
}

void HeadlessHost::Step() {
  const bool late = Pace();
  const bool draw = !late || undrawnSteps_ >= kMaxUndrawnSteps;
  undrawnSteps_ = draw ? 0 : undrawnSteps_ + 1;
  if (hooks_) hooks_->BeforeStep();
  // In real time the frame clock also gets the wall-clock interval (the FPS overlay shows it);
  // fast-forward runs report the step.
  float realDt = kStep;
  const auto now = std::chrono::steady_clock::now();
  if (realtime_ && hadStep_) realDt = std::chrono::duration<float>(now - lastStep_).count();
  lastStep_ = now;
  hadStep_ = true;
  session_.engine().Tick(kStep, realDt);
  session_.AfterFrame();
  if (hooks_) hooks_->AfterStep(draw);
}

double HeadlessHost::VisibleFraction(const engine::GameObject& root) {
  if (!hooks_) throw std::runtime_error("visible needs a window: run the script with nightlane window");
  return hooks_->VisibleFraction(root);
}

void HeadlessHost::Screenshot(const std::string& file) {
  if (!hooks_) throw std::runtime_error("screenshot needs a window: run the script with nightlane window");
  hooks_->Screenshot(file);
}

void HeadlessHost::Frames(std::uint64_t n) {
  for (std::uint64_t i = 0; i < n && !QuitRequested() && !stop_signals::Interrupted(); ++i) Step();
}

void HeadlessHost::Advance(double seconds) {
  if (seconds <= 0) return;
  const double steps = std::ceil(seconds / kStep - 1e-6);
  // A wait longer than any count of steps runs until the game quits.
  constexpr double kTwoTo64 = 18446744073709551616.0;
  Frames(steps >= kTwoTo64 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(steps));
}

bool HeadlessHost::QuitRequested() { return session_.engine().app().quitRequested() || stop_signals::Ending() != 0; }

}  // namespace app
