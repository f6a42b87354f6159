#pragma once
// Coin arithmetic shared by every place that credits the balance (coin packs, rewarded videos, the
// garage). The balance is a 32-bit int in the preferences store; a credit that would pass the
// int range stops at its end instead of overflowing.
#include <cstdint>
#include <limits>

class Coins {
 public:
  // balance + amount, clamped to [INT32_MIN, INT32_MAX].
  static constexpr int SaturatingAdd(int balance, int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(balance) + static_cast<std::int64_t>(amount);
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
  }
};
