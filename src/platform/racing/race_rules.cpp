/*
 * Names the modes and turns a run's distance and near misses into whole coins.
 */
#include "platform/racing/race_rules.h"

#include <algorithm>
#include <cmath>

namespace racing {

const char* ModeName(RaceMode mode) {
  switch (mode) {
    case RaceMode::OneWay: return "one-way";
    case RaceMode::TwoWay: return "two-way";
    case RaceMode::TimeAttack: return "time attack";
    case RaceMode::Bomb: return "bomb";
  }
  return "one-way";
}

int RunEarnings(const EarningsRules& rules, RaceMode mode, double metres, int nearMisses) {
  const double base = std::max(0.0, metres) / 1000.0 * rules.coinsPerKilometre +
                      static_cast<double>(std::max(0, nearMisses)) * rules.coinsPerNearMiss;
  // With the default rules, 2500 m and 3 near misses in two-way give (250 + 75) * 150 / 100 =
  // 487.5, so 487 coins.
  const double coins = std::floor(base * rules.modePercent[static_cast<int>(mode)] / 100.0);
  // Clamped while still a double, so the cast stays within int's range.
  return static_cast<int>(std::clamp(coins, 0.0, 1e9));
}

}  // namespace racing
