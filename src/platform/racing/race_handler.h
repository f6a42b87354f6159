#pragma once
// The racing template's race on the highway: score, the mode's rules (race_rules.h), crash and
// near misses against the traffic, the run's result (best score, played count, earnings), the HUD
// texts, pause, and the game-over panel.
//
// The mode is the stored "SelectedModeIndex", read when the handler wakes (an index outside 0..3
// plays one-way, logged once). The race runs once the gameplay handler has started it and the
// player car is known. States:
//   | state    | each frame                                                  | leaves on                  |
//   |----------|-------------------------------------------------------------|----------------------------|
//   | Waiting  | nothing                                                     | gameStarted: Racing; traffic|
//   |          |                                                             | begins at the car          |
//   | Racing   | traffic drives; crash and near-miss checks; mode rule;       | crash / end rule: Crash();  |
//   |          | score and HUD texts                                         | player-died (any): Crashed |
//   | Crashed  | traffic drives; the crash's shove and spin; the HUD's speed | gameOverDelaySeconds later: |
//   |          | follows the (stopped) car                                   | GameOver                   |
//   | GameOver | as Crashed                                                  | restart or menu (a load)   |
// A collision stops the car dead and shoves and spins both cars apart (crashShoveMetres,
// crashSpinDegrees over crashSpinSeconds); the bomb, and a death from outside the race (the
// console's kill), stop and spin the car; a time attack that runs out only loses its engine.
// Crash(): time scale rules.crashTimeScale (the orbit camera's next step sets it back to 1), then
// the player car's Kill (control and engine off, player-died raised). Whatever raised player-died
// (the console's kill too), the run ends there: the handler stops scoring, hides the pause button
// and panel, records the result and shows the game-over panel after the delay.
// The result, recorded once per run the moment it ends (player-died, or leaving mid-run through
// MENU, pause → menu, a restart, or the scene going away under it: quitting the game ends the
// session, which destroys the scene; the result is recorded in OnDisable, before the components
// after this one on its object, the game's RaceEarnings among them, stop listening): the best score (best_score.h), "TotalPlayedCount" + 1, and
// onRunEnded raised with the earnings (race_rules.h), on which the game credits its coins; then
// one save commits all of it. A save that fails is logged at error level; the writes stay pending
// in the store and the save is retried every saveRetrySeconds (real time) while the handler
// lives, and goes out with the store's next save after it: nothing is lost, nothing is counted
// or credited twice.
// Pause (Racing only): time scale 0 and the audio listener paused, pause panel shown; resume puts
// both back, and so does a death while paused (the console's kill). Restart and menu put time
// scale 1 and the listener back before they load: the highway's own build index, or menuSceneIndex.
// Narration, one log line per event: "Near miss at <m> m: +<points>", "Checkpoint at <m> m: +<s> s",
// "Bomb armed at <floor> km/h", "Bomb warning: <v> km/h is below <floor> km/h, <s> s to speed up",
// "<crash|bomb exploded|out of time|killed> at <m> m", "Game over (<mode>): score <n>, best <best>[ (new
// best)], earnings <coins> coins".
// HUD texts, written in LateUpdate so they show this frame's speed and score (race_hud.cpp; no
// allocation per warm frame: a text changes only when what it shows does, and is formatted into
// its reused string): scoreText "SCORE <n>", speedText "<n> KM/H" (the car's speed, which
// SpeedKmh() also reads: 0 once a collision, the bomb or a kill stops it, rolling down after the
// clock),
// distanceText "<n.n> KM"; the mode's own line: timeLeftText "TIME <whole seconds left, rounded
// up>" and checkpointText "+<n> S" (checkpointMessageSeconds) in time attack, bombText "BOMB ARMS
// AT <floor> KM/H" / "KEEP ABOVE <floor> KM/H" / "SPEED UP! <countdown, one decimal>" in bomb
// (hidden and emptied once the run is over),
// twoWayBonusText "ONCOMING +<points>" in two-way (each shown in its mode only); nitrousMeter (a
// slider, the meter 0..1) and nosButton shown only when the car has NOS; nearMissText "NEAR MISS
// +<points>" for nearMissMessageSeconds. Game over: gameOverScoreText "SCORE\n<n>",
// gameOverBestScoreText "BEST SCORE\n<best>", gameOverEarningsText "+<n> COINS", newBestText
// active only when the run beat the best.
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/execution_order.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/racing/gameplay_handler.h"
#include "platform/racing/race_geometry.h"
#include "platform/racing/race_rules.h"
#include "platform/racing/traffic_spawner.h"
#include "platform/ui/widgets.h"

namespace racing {

class RaceHandler : public engine::Behaviour<RaceHandler> {
 public:
  static constexpr int kExecutionOrder = engine::execution_order::kRace;
  enum class State { Waiting, Racing, Crashed, GameOver };
  static const char* StateName(State state);  // "waiting", "racing", "crashed", "game over"

  RaceRules rules;
  engine::Ref<GameplayHandler> gameplayHandler;
  engine::Ref<TrafficSpawner> traffic;
  engine::Ref<engine::Camera> mainCamera;  // null: the scene's main camera, found at Start
  int menuSceneIndex = 1;
  engine::Vector3 playerHalfExtents{0.95f, 0.7f, 2.3f};  // used when the car has no renderer

  float saveRetrySeconds = 1;

  engine::Ref<ui::Text> scoreText, speedText, distanceText, timeLeftText, nearMissText;
  engine::Ref<ui::Text> checkpointText, bombText, twoWayBonusText;
  engine::Ref<ui::Slider> nitrousMeter;
  engine::Ref<engine::GameObject> nosButton;
  engine::Ref<engine::GameObject> pauseButton, pausePanel, gameOverPanel;
  engine::Ref<ui::Text> gameOverScoreText, gameOverBestScoreText, gameOverEarningsText, newBestText;

  // What a run came to, raised once when it ends (before the save that commits it).
  struct RunResult {
    RaceMode mode = RaceMode::OneWay;
    int score = 0;
    double metres = 0;
    int nearMisses = 0;
    int earnings = 0;  // coins, never negative
  };
 private:
  static inline engine::Event<const RunResult&> runEnded_;

 public:
  static inline engine::EventSink<const RunResult&> onRunEnded{runEnded_};

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void LateUpdate() override;  // the HUD texts, once the frame's moves are done
  void VisitRefs(engine::RefVisitor& v) override;

  // Button operations.
  void PauseGame();
  void ResumeGame();
  void RestartGame();
  void GoToMenu();
  // The run ends in a crash now (Racing only).
  void Crash();

  State state() const { return state_; }
  RaceMode mode() const { return mode_; }
  bool paused() const { return paused_; }
  // Whole metres driven plus whole bonus points, saturating at the int range.
  int Score() const;
  // Metres driven since the start. The run's figures add up in double: a float position (or
  // total) far down the road rounds each frame's move, and a run must score right however long.
  double Distance() const { return distance_; }
  double Bonus() const { return bonus_; }
  float TimeLeft() const { return timeLeft_; }
  float SpeedKmh() const { return speedKmh_; }
  int NearMisses() const { return nearMisses_; }
  int BestScore() const { return best_; }
  bool NewBest() const { return newBest_; }
  int Earnings() const { return earnings_; }
  bool ResultRecorded() const { return recorded_; }
  bool SavePending() const { return savePending_; }
  float OncomingBonus() const { return oncomingBonus_; }
  // The lane the player car is nearest, counted 1.. from the left; 0 without a car or lanes.
  int PlayerLane() const;
  // The player car's nitrous meter (0..1); -1 when it has no NOS.
  float Nitrous() const;
  bool BombArmed() const { return bombArmed_; }
  // Seconds left before the bomb goes off while too slow (bombGraceSeconds when not counting).
  float BombCountdown() const { return rules.bombGraceSeconds - lowSpeedSeconds_; }

 private:
  void Begin(PlayerVehicleHandler& player);
  void Race(PlayerVehicleHandler& player, float dt);
  void OnPlayerDied(PlayerVehicleHandler* player);
  void ShowGameOver();
  void RecordResult();
  void RetrySave();
  void ApplyModeRule(const Footprint& me, float dt, bool& crashed, bool& wrecked);
  void StartCrashMotion(PlayerVehicleHandler& player, TrafficCar* hit);
  void MoveCrashMotion(float dt);
  // The presenter (race_hud.cpp): HUD texts and panels, driven by the rules above.
  void InitHud();
  void UpdateHud();
  void ShowNearMiss(bool shown);
  void ShowCheckpoint(bool shown);
  void ShowNitrous(bool installed);
  void UpdateNitrousMeter(const VehicleController& car);
  void ShowPauseControls(bool button, bool panel);
  void ShowGameOverPanel();
  Footprint PlayerFootprint(const PlayerVehicleHandler& player) const;

  State state_ = State::Waiting;
  RaceMode mode_ = RaceMode::OneWay;
  bool paused_ = false;
  float startZ_ = 0;
  double startTravelled_ = 0;  // the car's odometer at the start
  double distance_ = 0;
  double bonus_ = 0;
  float timeLeft_ = 0;
  double nextCheckpoint_ = 0;
  float lowSpeedSeconds_ = 0;
  float speedKmh_ = 0;
  float nearMissShownFor_ = 0;
  float checkpointShownFor_ = 0;
  float oncomingBonus_ = 0;
  bool bombArmed_ = false;
  int nearMisses_ = 0;
  int best_ = 0;
  bool newBest_ = false;
  int earnings_ = 0;
  bool recorded_ = false;
  bool savePending_ = false;
  float sinceSaveTry_ = 0;
  const char* endCause_ = "crash";  // how the run ended, for the narration
  bool endedByRule_ = false;         // Crash() killed the car (else the death came from outside)
  engine::Vector3 playerExtents_{};
  engine::Ref<PlayerVehicleHandler> hudPlayer_;  // the car whose extras the HUD shows

  // The crash's shove and spin of the player car and the car it hit (game time).
  struct Shove {
    engine::Ref<engine::GameObject> object;
    engine::Vector3 from{}, by{};
    engine::Quaternion rotation{};
    float spinDegrees = 0;
  };
  Shove shoves_[2];
  float crashMotionTime_ = -1;  // < 0: none running

  // What the HUD shows (-1: not yet shown), so a text is written only when it changes.
  int shownScore_ = -1, shownSpeed_ = -1, shownTimeLeft_ = -1, shownTenthsKm_ = -1, shownOncoming_ = -1;
  int shownBomb_ = -1;  // -2 not armed, -3 above the floor, -4 the run is over, else the countdown in tenths
  float shownNitrous_ = -1;
};

}  // namespace racing
