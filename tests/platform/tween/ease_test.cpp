/*
 * Checks the easing curves as plain functions of time and the names used to select them. One
 * generated list of transition and direction pairs drives the tests of the end points and of the
 * name round trip, while a table of fixed values pins the shape of the curves in between. Two
 * separate lists of spellings, accepted and refused, hold the parser to the exact names.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/tween/ease.h"

namespace {

using tween::Direction;
using tween::Ease;
using tween::Evaluate;
using tween::Transition;

std::vector<Ease> AllEases() {
  std::vector<Ease> all;
  // Counts up to Bounce, so a transition placed after it in the enum would go untested.
  for (int t = 0; t <= static_cast<int>(Transition::Bounce); ++t)
    for (Direction d : {Direction::In, Direction::Out, Direction::InOut}) all.push_back({static_cast<Transition>(t), d});
  return all;
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
  for (Ease e : AllEases()) {
    SCOPED_TRACE(tween::EaseName(e) + " direction " + std::to_string(static_cast<int>(e.direction)));
    // Compared exactly, not nearly: a curve ending at 0.9999999 would leave an animated value just
    // short of its target.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    // Out of range input is clamped, NaN reads as the start.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    EXPECT_EQ(Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
  }
}

struct Point {
  Ease ease;
  float t;
  float expected;
};

// Values of Penner's equations, worked by hand.
TEST(Ease, KnownPointsOfThePennerCurves) {
  // Examples: OutQuad at 0.5 is 1 - 0.5² = 0.75. OutBounce at 0.5 is 7.5625 × (0.5 - 1.5/2.75)² +
  // 0.75 = 0.765625, InBounce mirrors it as 1 - 0.765625 = 0.234375, and InOutBounce at 0.25 is
  // half of that, 0.1171875.
  const Point points[] = {
      {Ease::Linear(), 0.3f, 0.3f},
      {Ease::InQuad(), 0.5f, 0.25f},
      {Ease::OutQuad(), 0.5f, 0.75f},
      {Ease::InOutQuad(), 0.25f, 0.125f},
      {Ease::InOutQuad(), 0.75f, 0.875f},
      {Ease::InCubic(), 0.5f, 0.125f},
      {Ease::OutCubic(), 0.5f, 0.875f},
      {Ease::InOutCubic(), 0.25f, 0.0625f},
      {Ease::InQuart(), 0.5f, 0.0625f},
      {Ease::OutQuint(), 0.5f, 0.96875f},
      {Ease::InSine(), 0.5f, 0.29289322f},
      {Ease::OutSine(), 0.5f, 0.70710678f},
      {Ease::InOutSine(), 0.25f, 0.14644661f},
      {Ease::InExpo(), 0.5f, 0.03125f},
      {Ease::OutExpo(), 0.5f, 0.96875f},
      {Ease::InCirc(), 0.6f, 0.2f},
      {Ease::OutCirc(), 0.4f, 0.8f},
      {Ease::InBack(), 0.5f, -0.08769750f},     // dips below the start
      {Ease::OutBack(), 0.5f, 1.08769750f},     // overshoots the end
      {Ease::InOutBack(), 0.25f, -0.09968184f},  // the InOut overshoot is 1.70158 × 1.525
      {Ease::OutElastic(), 0.5f, 1.015625f},
      {Ease::InElastic(), 0.5f, -0.015625f},
      {Ease::InOutElastic(), 0.5f, 0.5f},
      {Ease::OutBounce(), 0.5f, 0.765625f},
      {Ease::InBounce(), 0.5f, 0.234375f},
      {Ease::InOutBounce(), 0.25f, 0.1171875f},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(tween::EaseName(p.ease) + " at " + std::to_string(p.t));
    EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-6f);
  }
}

TEST(Ease, ParsesTheNamesItWrites) {
  for (Ease e : AllEases()) {
    auto parsed = tween::ParseEase(tween::EaseName(e));
    // Stops the test on an empty result, since the next line dereferences it.
    ASSERT_TRUE(parsed) << tween::EaseName(e);
    EXPECT_EQ(*parsed, e) << tween::EaseName(e);
  }
  // The round trip would also pass if writer and parser agreed on a wrong spelling; these literals
  // fix the spelling itself.
  EXPECT_EQ(tween::ParseEase("OutQuad"), Ease::OutQuad());
  EXPECT_EQ(tween::ParseEase("InOutSine"), Ease::InOutSine());
  EXPECT_EQ(tween::ParseEase("InBounce"), Ease::InBounce());
  EXPECT_EQ(tween::ParseEase("Linear"), Ease::Linear());
}

TEST(Ease, RefusesOtherNames) {
  // Wrong case, a missing half, extra characters at either end, a direction on Linear and two
  // directions in a row are refused, not trimmed or guessed at.
  for (const char* name : {"", "outQuad", "OUTQUAD", "Quad", "In", "InOut", "OutQuadX", " OutQuad", "InLinear",
                           "OutInQuad", "EaseOutQuad"})
    EXPECT_FALSE(tween::ParseEase(name)) << '"' << name << '"';
}

}  // namespace
