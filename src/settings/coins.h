#pragma once
// Coin arithmetic shared by every place that changes the balance (coin packs, rewarded videos, car
// and upgrade purchases) or prices something. The balance is a 32-bit int in the preferences store;
// a result that would pass the int range stops at its end instead of overflowing (signed overflow
// is undefined in C++, and a wrapped balance would turn a rich player into a debtor).
#include <cstdint>
#include <limits>

class Coins {
 public:
  // balance + amount, clamped to [INT32_MIN, INT32_MAX].
  static constexpr int SaturatingAdd(int balance, int amount) {
    return Clamp(static_cast<std::int64_t>(balance) + amount);
  }
  // balance − price, clamped likewise (a price of INT32_MIN included).
  static constexpr int SaturatingSubtract(int balance, int price) {
    return Clamp(static_cast<std::int64_t>(balance) - price);
  }
  // a × b, clamped likewise: an upgrade step's price is the base price × the next level.
  static constexpr int SaturatingMultiply(int a, int b) { return Clamp(static_cast<std::int64_t>(a) * b); }

 private:
  static constexpr int Clamp(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
  }
};
