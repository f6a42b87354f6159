#pragma once
// The racing template's game modes and every figure of the race's rules, in one table: the
// defaults below are the game's figures, DefaultRaceRules() hands them out, and the highway scene
// takes them as scene data (a test may change any of them). A zero figure means what it says (a
// time attack of 0 s ends at once).
//
//   | mode (stored index)  | what ends the run                               | bonus                    |
//   |----------------------|-------------------------------------------------|--------------------------|
//   | 0 one-way            | a crash                                         | near misses              |
//   | 1 two-way            | a crash; the left lanes carry oncoming traffic  | near misses; time driven |
//   |                      |                                                 | in the oncoming lanes    |
//   | 2 time attack        | a crash, or the countdown reaching 0; every     | near misses              |
//   |                      | checkpoint (a distance) adds time               |                          |
//   | 3 bomb               | a crash, or the speed staying below the bomb's  | near misses              |
//   |                      | floor for longer than its countdown; the bomb   |                          |
//   |                      | arms once the car first reaches the floor       |                          |
// Score = whole metres driven since the race started + bonus points.
// Earnings (coins, credited when the run ends however it ends) =
//   (kilometres × coinsPerKilometre + near misses × coinsPerNearMiss) × the mode's percent / 100,
//   rounded down.
#include <string>

namespace racing {

enum class RaceMode { OneWay = 0, TwoWay = 1, TimeAttack = 2, Bomb = 3 };

// Stored keys; the game's key catalogue names the same texts (a menu test checks they match).
inline constexpr char kSelectedModeIndexKey[] = "SelectedModeIndex";
inline constexpr char kTotalPlayedCountKey[] = "TotalPlayedCount";

// The mode of a stored index; nullopt-free: an index outside 0..3 is one-way (the caller logs it).
inline bool IsModeIndex(int index) { return index >= 0 && index <= 3; }
inline RaceMode ModeOfIndex(int index) { return IsModeIndex(index) ? static_cast<RaceMode>(index) : RaceMode::OneWay; }
const char* ModeName(RaceMode mode);  // "one-way", "two-way", "time attack", "bomb"

// How the traffic drives (traffic_spawner.h).
struct TrafficRules {
  float minimumSpeedKmh = 60;  // each car cruises at a speed drawn from this range
  float maximumSpeedKmh = 110;
  // Spawn spacing along the road: startGapMetres at the start, shrinking linearly to
  // minimumGapMetres over densityRampMetres of the player's distance (±25 % jitter).
  float startGapMetres = 45;
  float minimumGapMetres = 16;
  float densityRampMetres = 5000;
  // Lane changes: a car tries one every laneChangeEverySeconds (±50 %), sooner when a slower car
  // holds it up; it signals for indicatorSeconds (blinking every indicatorBlinkSeconds), then moves
  // over in laneChangeSeconds, and only while the target lane is clear from clearBehindMetres
  // behind to clearAheadMetres ahead (of any traffic car or the player).
  float laneChangeEverySeconds = 7;
  float indicatorSeconds = 1;
  float indicatorBlinkSeconds = 0.25f;
  float laneChangeSeconds = 1.5f;
  float clearAheadMetres = 14;
  float clearBehindMetres = 22;
  // Following: within followGapMetres (bumper to bumper) a car matches the speed of the one ahead
  // in its lane, and never comes closer than minimumBumperGapMetres.
  float followGapMetres = 12;
  float minimumBumperGapMetres = 1.5f;
};

// The player car's extras (vehicle_controller.h), active only when bought for that car.
struct NitrousRules {
  float topSpeedGainKmh = 60;   // NOS held: the top speed rises by this much
  float drainSeconds = 4;       // a full meter lasts this long held
  float refillSeconds = 12;     // and refills from empty in this long released
  float turboAccelerationGain = 0.5f;  // turbo: acceleration × (1 + gain)
};

struct EarningsRules {
  float coinsPerKilometre = 100;
  int coinsPerNearMiss = 25;
  int modePercent[4] = {100, 150, 125, 150};  // by mode index: one-way, two-way, time attack, bomb
};

struct RaceRules {
  // Time attack.
  float timeAttackStartSeconds = 60;
  float checkpointEveryMetres = 1000;  // 0: no checkpoints
  float checkpointBonusSeconds = 15;
  float checkpointMessageSeconds = 1.5f;  // "+<n> S" shows this long
  // Bomb: below the floor the countdown runs (and shows); back above it, it resets.
  float bombMinimumSpeedKmh = 50;
  float bombGraceSeconds = 3;
  // Two-way.
  float oncomingLanePointsPerSecond = 20;
  // Near misses: passing a traffic car with at most this much air between the two sides, at least
  // this fast, scores the bonus once per car and shows the message for a while.
  float nearMissGapMetres = 1.2f;
  float nearMissMinimumSpeedKmh = 60;
  int nearMissPoints = 100;
  float nearMissMessageSeconds = 1;
  // The crash: time runs at this scale until the next orbit-camera step puts it back to 1; the
  // game-over panel shows this long (game time) after the crash. Both cars are shoved apart by
  // crashShoveMetres and spun by crashSpinDegrees over crashSpinSeconds (game time).
  float crashTimeScale = 0.25f;
  float gameOverDelaySeconds = 1.5f;
  float crashShoveMetres = 2.5f;
  float crashSpinDegrees = 150;
  float crashSpinSeconds = 0.8f;

  TrafficRules traffic;
  NitrousRules nitrous;
  EarningsRules earnings;
};

inline RaceRules DefaultRaceRules() { return RaceRules{}; }

// The coins a run earns by the table above (never negative).
int RunEarnings(const EarningsRules& rules, RaceMode mode, double metres, int nearMisses);

}  // namespace racing
