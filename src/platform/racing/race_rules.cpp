#include "platform/racing/race_rules.h"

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

}  // namespace racing
