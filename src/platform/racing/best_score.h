#pragma once
// The best score of each mode in the preferences store, as the main menu reads it:
//   one-way "bestScoreOneWay", two-way "bestScoreTwoWay", time attack "bestScoreTimeAttack",
//   bomb "bestScoreBomb" (ints, default 0); the menu reads them through BestScoreKey, and a
//   settings test checks them against the game's key catalogue.
// RecordBestScore compares a run's score with the stored best (a stored value below 0 counts as 0)
// and writes the score only when it beats it: an int write, so OnSetPrefsInt follows. It does not
// save: the race commits the run's whole result (best, played count, coins) in one save.
#include "platform/racing/race_rules.h"

namespace racing {

const char* BestScoreKey(RaceMode mode);

struct BestScoreResult {
  int best = 0;          // the best score after the run
  bool beaten = false;   // the run's score is the new best
};

BestScoreResult RecordBestScore(RaceMode mode, int score);

}  // namespace racing
