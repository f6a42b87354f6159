/*
 * Checks the engine's clock and its random numbers. The clock tests tick an engine and compare
 * scaled and unscaled time; the random tests draw from engines built with a fixed seed, so that
 * each run sees the same numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"

namespace {

using engine::Engine;

struct StepCase {
  const char* name;
  float timeScale;
  float dt;
  float deltaTime;  // game time of the frame
};

TEST(TimeTest, GameTimeIsTheHostStepTimesTheScale) {
  const std::vector<StepCase> cases = {
      {"real time", 1, 0.5f, 0.5f},
      {"slow motion", 0.25f, 0.5f, 0.125f},
      {"paused", 0, 0.5f, 0},
      {"a negative step counts as none", 1, -0.5f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    e.time().timeScale = c.timeScale;
    e.Tick(c.dt);
    // The second tick separates the frame's own time from the running total: in slow motion
    // deltaTime stays 0.125 while time reaches 0.25.
    e.Tick(c.dt);
    EXPECT_FLOAT_EQ(e.time().deltaTime, c.deltaTime);
    EXPECT_DOUBLE_EQ(e.time().time, 2.0 * c.deltaTime);
    EXPECT_DOUBLE_EQ(e.time().unscaledTime, 2.0 * (c.dt < 0 ? 0 : c.dt));
    EXPECT_EQ(e.time().frameCount, 2u);
  }
}

engine::Settings Seeded(int seed) {
  engine::Settings s;
  s.Declare("randomSeed", seed);
  return s;
}

TEST(RandomTest, RangeStaysInsideItsBoundsAndReachesBothEnds) {
  Engine e(Seeded(11));
  // One counter for each value from -3 to 3; adding 3 turns a draw into its index. The upper bound
  // 4 is exclusive.
  std::vector<int> seen(7, 0);
  for (int i = 0; i < 2000; ++i) {
    const int v = e.random().Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    ++seen[static_cast<std::size_t>(v + 3)];
  }
  for (int count : seen) EXPECT_GT(count, 0);
  EXPECT_EQ(e.random().Range(5, 6), 5);
  EXPECT_EQ(e.random().Range(5, 5), 5);  // empty: the lower bound
  EXPECT_EQ(e.random().Range(5, 2), 5);
}

TEST(RandomTest, TheSeedSettingRepeatsARun) {
  Engine first(Seeded(42));
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(first.random().Range(0, 1000));
  // A separate engine with the same seed must start the sequence afresh, whatever the first has
  // drawn.
  Engine second(Seeded(42));
  std::vector<int> b;
  for (int i = 0; i < 20; ++i) b.push_back(second.random().Range(0, 1000));
  EXPECT_EQ(a, b);
}

}  // namespace
