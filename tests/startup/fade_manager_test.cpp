/*
 * Drives a fade manager frame by frame through an engine of its own and checks the transition
 * value, the image colour and the running flag after each step. Fade sets the starting value and
 * each Tick moves it by frame time divided by duration, so the tests can work out the value
 * expected on a given frame.
 */
#include "startup/fade_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

class FadeManagerTest : public ::testing::Test {
 protected:
  FadeManagerTest() {
    image = &e.CreateObject("FadeImage").AddComponent<ui::Image>();
    fade = &e.CreateObject("FadeManager").AddComponent<FadeManager>();
  }
  engine::Engine e;
  ui::Image* image;
  FadeManager* fade;
};

// With a duration of 0.5 s each 0.25 s tick adds 0.5, so the value runs 0, 0.5, 1.0, 1.5. These
// fractions are exact in binary, which is why plain equality works here.
TEST_F(FadeManagerTest, ProgressLandingOnTheEndRunsOneMoreFrame) {
  fade->Fade(true, 0.5f);
  EXPECT_EQ(fade->transition, 0.0f);
  e.Tick(0.25f);
  EXPECT_EQ(image->color, (engine::Color{0, 0, 0, 0.5f}));
  e.Tick(0.25f);
  EXPECT_EQ(fade->transition, 1.0f);
  EXPECT_TRUE(fade->isInTransition) << "exactly 1 is not past the end";
  e.Tick(0.25f);
  EXPECT_FALSE(fade->isInTransition);
  EXPECT_EQ(fade->transition, 1.5f) << "passes the end by one frame's step";
  EXPECT_EQ(image->color, engine::Color::Black());
}

TEST_F(FadeManagerTest, FadingOutEndsExactlyClear) {
  fade->Fade(false, 0.3f);
  EXPECT_EQ(fade->transition, 1.0f);
  // About 18 frames of 1/60 s cover 0.3 s. The bound of 30 ends the loop if the fade never
  // finishes.
  for (int i = 0; i < 30 && fade->isInTransition; ++i) e.Tick(1.0f / 60.0f);
  EXPECT_FALSE(fade->isInTransition);
  EXPECT_LT(fade->transition, 0.0f);
  EXPECT_EQ(image->color, engine::Color::Clear());
}

TEST_F(FadeManagerTest, ZeroDurationEndsOnTheFirstFrameThatMovesTime) {
  e.time().timeScale = 0;
  fade->Fade(true, 0);
  e.Tick(1.0f / 60.0f);
  EXPECT_TRUE(fade->isInTransition);
  EXPECT_EQ(fade->transition, 0.0f) << "a paused frame is no step (0 x inf must not make it NaN)";
  e.time().timeScale = 1;
  e.Tick(1.0f / 60.0f);
  EXPECT_FALSE(fade->isInTransition);
  EXPECT_EQ(image->color, engine::Color::Black());
}

TEST_F(FadeManagerTest, TheFirstManagerIsTheInstanceAndFadeWithoutImageIsRefused) {
  auto& second = e.CreateObject("Second").AddComponent<FadeManager>();
  EXPECT_EQ(FadeManager::instance.Get(), fade);
  image->gameObject().SetActive(false);
  engine::LogCapture log;
  second.Fade(true, 1);
  EXPECT_FALSE(second.isInTransition);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"FadeManager: no active \"FadeImage\" object with an image; fade skipped"});
}

}  // namespace
