/*
 * Checks that the coin sums stop at INT_MIN and INT_MAX instead of overflowing, with rows at and
 * around the limits.
 */
#include "settings/coins.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Case {
  int a, b, expected;
};

TEST(CoinsTest, SaturatingAddClampsAtTheIntRange) {
  const Case cases[] = {
      {1000, 2000, 3000},           {INT_MAX - 5, 65000, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX},
      {INT_MAX, 0, INT_MAX},        {INT_MIN, -1, INT_MIN},        {-100, 50, -50},
      {INT_MAX - 5, 5, INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(Coins::SaturatingAdd(c.a, c.b), c.expected) << c.a << " + " << c.b;
  // Evaluated by the compiler, so the function has to stay constexpr.
  static_assert(Coins::SaturatingAdd(INT_MAX, 1) == INT_MAX);
}

TEST(CoinsTest, SaturatingSubtractChargesThePriceAndStopsAtTheIntRange) {
  // Negating the price first and then adding would break the INT_MIN rows.
  const Case cases[] = {
      {5000, 2000, 3000},
      {2000, 2000, 0},
      {0, 0, 0},
      {100, -50, 150},  // a negative price credits
      {INT_MAX - 5, -100, INT_MAX},
      {0, INT_MIN, INT_MAX},  // −INT_MIN does not fit an int
      {-1, INT_MIN, INT_MAX},  // fits exactly
      {INT_MIN, INT_MIN, 0},
      {INT_MIN + 5, 100, INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(Coins::SaturatingSubtract(c.a, c.b), c.expected) << c.a << " - " << c.b;
}

TEST(CoinsTest, SaturatingMultiplyPricesUpgradeStepsWithinTheIntRange) {
  // 1 << 16 times itself is 2^32, which cut to 32 bits would be 0, so the clamp has to judge the
  // full product and not a wrapped one.
  const Case cases[] = {
      {2000, 5, 10000}, {0, 5, 0}, {INT_MAX, 2, INT_MAX}, {INT_MIN, 2, INT_MIN}, {-3, 4, -12}, {1 << 16, 1 << 16, INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(Coins::SaturatingMultiply(c.a, c.b), c.expected) << c.a << " * " << c.b;
}

}  // namespace
