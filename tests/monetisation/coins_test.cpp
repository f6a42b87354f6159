/*
 * Checks that adding coins stops at the ends of the int range instead of overflowing: INT_MAX - 5
 * plus 65000 gives INT_MAX, and INT_MIN plus -1 stays INT_MIN.
 */
#include "settings/coins.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct SumCase {
  int balance, amount, expected;
};

TEST(CoinsTest, SaturatingAddClampsAtTheIntRange) {
  const SumCase cases[] = {
      {1000, 2000, 3000},           {INT_MAX - 5, 65000, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX},
      {INT_MAX, 0, INT_MAX},        {INT_MIN, -1, INT_MIN},        {-100, 50, -50},
      {INT_MAX - 5, 5, INT_MAX},
  };
  for (const SumCase& c : cases)
    EXPECT_EQ(Coins::SaturatingAdd(c.balance, c.amount), c.expected) << c.balance << " + " << c.amount;
  // Evaluated by the compiler, so SaturatingAdd has to remain constexpr.
  static_assert(Coins::SaturatingAdd(INT_MAX, 1) == INT_MAX);
}

}  // namespace
