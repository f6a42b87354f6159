#pragma once
// The racing template's game modes and the figures of their rules. The scene states the figures
// (they are scene data); a zero figure means what it says (a time attack of 0 s ends at once).
//
//   | mode (stored index)  | what ends the run                               | bonus                    |
//   |----------------------|-------------------------------------------------|--------------------------|
//   | 0 one-way            | a crash                                         | near misses              |
//   | 1 two-way            | a crash; the left lanes carry oncoming traffic  | near misses; time driven |
//   |                      |                                                 | in the oncoming lanes    |
//   | 2 time attack        | a crash, or the countdown reaching 0; every     | near misses              |
//   |                      | checkpoint (a distance) adds time               |                          |
//   | 3 bomb               | a crash, or the speed staying below the bomb's  | near misses              |
//   |                      | threshold for longer than its grace time        |                          |
// Score = whole metres driven since the race started + bonus points.
#include <string>

namespace racing {

enum class RaceMode { OneWay = 0, TwoWay = 1, TimeAttack = 2, Bomb = 3 };

inline constexpr char kSelectedModeIndexKey[] = "SelectedModeIndex";

// The mode of a stored index; nullopt-free: an index outside 0..3 is one-way (the caller logs it).
inline bool IsModeIndex(int index) { return index >= 0 && index <= 3; }
inline RaceMode ModeOfIndex(int index) { return IsModeIndex(index) ? static_cast<RaceMode>(index) : RaceMode::OneWay; }
const char* ModeName(RaceMode mode);  // "one-way", "two-way", "time attack", "bomb"

struct RaceRules {
  // Time attack.
  float timeAttackStartSeconds = 0;
  float checkpointEveryMetres = 0;  // 0: no checkpoints
  float checkpointBonusSeconds = 0;
  // Bomb.
  float bombMinimumSpeedKmh = 0;
  float bombGraceSeconds = 0;
  // Two-way.
  float oncomingLanePointsPerSecond = 0;
  // Near misses: passing a traffic car with at most this much air between the two sides, at least
  // this fast, scores the bonus once per car and shows the message for a while.
  float nearMissGapMetres = 0;
  float nearMissMinimumSpeedKmh = 0;
  int nearMissPoints = 0;
  float nearMissMessageSeconds = 0;
  // The crash: time runs at this scale until the next orbit-camera step puts it back to 1; the
  // game-over panel shows this long (game time) after the crash.
  float crashTimeScale = 1;
  float gameOverDelaySeconds = 0;
};

}  // namespace racing
