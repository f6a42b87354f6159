/*
 * Maps a race mode to its preferences key and raises the best stored there when a run's score
 * beats it.
 */
#include "platform/racing/best_score.h"

#include <algorithm>
#include <string>

#include "platform/store/prefs.h"

namespace racing {

const char* BestScoreKey(RaceMode mode) {
  switch (mode) {
    case RaceMode::OneWay: return "bestScoreOneWay";
    case RaceMode::TwoWay: return "bestScoreTwoWay";
    case RaceMode::TimeAttack: return "bestScoreTimeAttack";
    case RaceMode::Bomb: return "bestScoreBomb";
  }
  // Reached only by a value outside the enumerators, which then shares the one-way key.
  return "bestScoreOneWay";
}

BestScoreResult RecordBestScore(RaceMode mode, int score) {
  const char* key = BestScoreKey(mode);
  const int stored = std::max(0, store::Prefs::GetInt(key, 0));
  // An equal score is not a new best and writes nothing.
  if (score <= stored) return {stored, false};
  store::Prefs::SetInt(key, score);
  return {score, true};
}

}  // namespace racing
