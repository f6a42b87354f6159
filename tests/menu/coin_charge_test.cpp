/*
 * Runs ChargeCoins, which takes a price from a balance, through a table of everyday and extreme
 * values.
 */
#include "menu/coin_charge.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ChargeCoins, SubtractsThePriceAndStopsAtTheIntRange) {
  struct Case {
    int balance;
    int price;
    int expected;
  };
  // In the last row the true result lies 95 below INT_MIN, so it stays at the limit.
  const Case cases[] = {
      {5000, 2000, 3000},
      {2000, 2000, 0},
      {0, 0, 0},
      {100, -50, 150},             // a negative price credits
      {INT_MAX - 5, -100, INT_MAX},
      {0, INT_MIN, INT_MAX},       // −INT_MIN does not fit an int
      {-1, INT_MIN, INT_MAX},      // fits exactly
      {INT_MIN, INT_MIN, 0},
      {INT_MIN + 5, 100, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChargeCoins(c.balance, c.price), c.expected) << c.balance << " - " << c.price;
  }
}

}  // namespace
