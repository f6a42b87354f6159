#pragma once
// balance − price for the garage's purchases, saturated like every other coin sum.
#include <limits>

#include "settings/coins.h"

inline int ChargeCoins(int balance, int price) {
  // −INT_MIN does not fit an int: take it as INT_MAX and one more.
  if (price == std::numeric_limits<int>::min())
    return Coins::SaturatingAdd(Coins::SaturatingAdd(balance, std::numeric_limits<int>::max()), 1);
  return Coins::SaturatingAdd(balance, -price);
}
