#pragma once
// The racing template's race on the highway: score, the mode's end rule, crash and near misses
// against the traffic, the HUD texts, pause, and the game-over panel with the best score.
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
//   | Crashed  | traffic drives; the near-miss message fades                 | gameOverDelaySeconds later: |
//   |          |                                                             | GameOver                   |
//   | GameOver | as Crashed                                                  | restart or menu (a load)   |
// A collision or the bomb also stops the car dead; a time attack that runs out only loses its engine.
// Crash(): time scale rules.crashTimeScale (the orbit camera's next step sets it back to 1), then
// the player car's Kill (control and engine off, player-died raised). Whatever raised player-died
// (the console's kill too), the handler stops scoring, hides the pause button and panel, and shows
// the game-over panel after the delay, having recorded the best score (best_score.h).
// Pause (Racing only): time scale 0, pause panel shown; resume puts 1 back. Restart and menu put
// time scale 1 back before they load: the highway's own build index, or menuSceneIndex.
// HUD texts, written in LateUpdate so they show this frame's speed and score (race_hud.cpp; no
// allocation per warm frame: a text changes only when its whole number does, and is formatted
// into its reused string): scoreText "SCORE <n>", speedText "<n> KM/H", timeLeftText
// "TIME <whole seconds left, rounded up>" (shown in time attack only), nearMissText
// "NEAR MISS +<points>" for nearMissMessageSeconds. Game over: gameOverScoreText "SCORE\n<n>",
// gameOverBestScoreText "BEST SCORE\n<best>", newBestText active only when the run beat the best.
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/execution_order.h"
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

  engine::Ref<ui::Text> scoreText, speedText, timeLeftText, nearMissText;
  engine::Ref<engine::GameObject> pauseButton, pausePanel, gameOverPanel;
  engine::Ref<ui::Text> gameOverScoreText, gameOverBestScoreText, newBestText;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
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

 private:
  void Begin(PlayerVehicleHandler& player);
  void Race(PlayerVehicleHandler& player, float dt);
  void OnPlayerDied(PlayerVehicleHandler* player);
  void ShowGameOver();
  // The presenter (race_hud.cpp): HUD texts and panels, driven by the rules above.
  void InitHud();
  void UpdateHud();
  void ShowNearMiss(bool shown);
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
  int nearMisses_ = 0;
  int best_ = 0;
  bool newBest_ = false;
  engine::Vector3 playerExtents_{};
  // The last whole numbers the HUD shows (-1: not yet shown).
  int shownScore_ = -1, shownSpeed_ = -1, shownTimeLeft_ = -1;
};

}  // namespace racing
