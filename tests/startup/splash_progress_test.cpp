/*
 * Checks a progress bar that follows elapsed time up to a cap until the remote answer arrives,
 * then jumps to full and clears its caption. Tests advance time with Run and raise the answer
 * through the splash test peer.
 */
#include "startup/splash_progress.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"
#include "splash_test_peer.h"

namespace {

// The splash's progress on a 2 s stay: a bar and its caption.
struct Progress {
  Progress() {
    engine::GameObject& o = e.CreateObject("fetchProgress");
    bar = &e.CreateObject("Bar", &o.transform()).AddComponent<ui::Slider>();
    caption = &e.CreateObject("Caption", &o.transform()).AddComponent<ui::Text>();
    progress = &o.AddComponent<SplashProgress>();
    progress->bar = bar;
    progress->caption = caption;
    progress->timelineSeconds = 2;
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame count, since the cast alone cuts off: 0.5 s gives 30
    // ticks.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) e.Tick(1 / 60.f);
  }
  engine::Engine e;
  ui::Slider* bar;
  ui::Text* caption;
  SplashProgress* progress;
};

TEST(SplashProgress, FillsAlongTheStayWhileTheFetchIsOutButNeverReadsFullBeforeTheAnswer) {
  Progress p;
  p.Run(1);
  EXPECT_EQ(p.caption->text, "Checking for updates...");
  EXPECT_NEAR(p.bar->value(), 0.5f, 0.01f);
  // Four seconds have now passed on a 2 s timeline, so time alone would have filled the bar.
  p.Run(3);
  EXPECT_FLOAT_EQ(p.bar->value(), SplashProgress::kWaitingCap) << "a slow fetch waits at the cap";
  SplashControllerTestPeer::RaiseRemoteConfigComplete();
  EXPECT_FLOAT_EQ(p.bar->value(), 1);
  EXPECT_EQ(p.caption->text, "") << "the answer clears the caption";
  p.Run(1);
  EXPECT_FLOAT_EQ(p.bar->value(), 1) << "and nothing moves after it";
}

// The component must be listening as soon as it is added, because the answer is raised before any
// Tick.
TEST(SplashProgress, AnAnswerBeforeTheFirstFrameLeavesNoCaption) {
  Progress p;
  SplashControllerTestPeer::RaiseRemoteConfigComplete();
  p.Run(0.5f);
  EXPECT_EQ(p.caption->text, "");
  EXPECT_FLOAT_EQ(p.bar->value(), 1);
}

}  // namespace
