#include "platform/racing/race_handler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/renderer.h"
#include "platform/racing/best_score.h"
#include "platform/store/prefs.h"

namespace racing {

const char* RaceHandler::StateName(State state) {
  switch (state) {
    case State::Waiting: return "waiting";
    case State::Racing: return "racing";
    case State::Crashed: return "crashed";
    case State::GameOver: return "game over";
  }
  return "waiting";
}

void RaceHandler::Awake() {
  const int index = store::Prefs::GetInt(kSelectedModeIndexKey, 0);
  if (!IsModeIndex(index))
    engine::Log::Info("SelectedModeIndex " + std::to_string(index) + " is not a game mode (0 to 3): playing one-way");
  mode_ = ModeOfIndex(index);
  if (TrafficSpawner* t = traffic.Get()) t->SetOncomingLeftLanes(mode_ == RaceMode::TwoWay);
  timeLeft_ = mode_ == RaceMode::TimeAttack ? rules.timeAttackStartSeconds : 0;
  InitHud();
}

void RaceHandler::OnEnable() {
  using Died = engine::Delegate<void(PlayerVehicleHandler*)>;
  KeepWhileEnabled(PlayerVehicleHandler::onPlayerDied.Connect(Died::Bind(this, &RaceHandler::OnPlayerDied)));
}

void RaceHandler::Start() {
  if (!mainCamera) mainCamera = engine::Camera::Main(engine());
}

int RaceHandler::Score() const {
  const double score = std::floor(distance_) + std::floor(bonus_);
  return static_cast<int>(std::clamp(score, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

void RaceHandler::Update() {
  const float dt = engine().time().deltaTime;
  PlayerVehicleHandler* player = gameplayHandler ? gameplayHandler->player.Get() : nullptr;
  if (state_ == State::Waiting && player && gameplayHandler->gameStarted && !player->isDead) Begin(*player);
  if (nearMissShownFor_ > 0 && (nearMissShownFor_ -= dt) <= 0) ShowNearMiss(false);
  if (state_ == State::Waiting || !player) return;
  if (TrafficSpawner* t = traffic.Get()) {
    const Footprint me = PlayerFootprint(*player);
    const float cameraZ = mainCamera ? mainCamera->transform().position().z : me.z;
    t->Drive(me, cameraZ, dt);
  }
  if (state_ == State::Racing) Race(*player, dt);
}

void RaceHandler::LateUpdate() { UpdateHud(); }

void RaceHandler::Begin(PlayerVehicleHandler& player) {
  state_ = State::Racing;
  startZ_ = player.transform().position().z;
  const VehicleController* controller = player.vehicleController.Get();
  startTravelled_ = controller ? controller->travelled : 0;
  timeLeft_ = mode_ == RaceMode::TimeAttack ? rules.timeAttackStartSeconds : 0;
  nextCheckpoint_ = rules.checkpointEveryMetres;
  const auto* body = player.GetComponent<engine::Renderer>();
  playerExtents_ = body ? body->localBounds.extents : playerHalfExtents;
  if (TrafficSpawner* t = traffic.Get()) t->Begin(startZ_);
}

Footprint RaceHandler::PlayerFootprint(const PlayerVehicleHandler& player) const {
  const engine::Vector3 p = player.transform().position();
  return {p.x, p.z, playerExtents_.x, playerExtents_.z};
}

void RaceHandler::Race(PlayerVehicleHandler& player, float dt) {
  const Footprint me = PlayerFootprint(player);
  const VehicleController* controller = player.vehicleController.Get();
  speedKmh_ = controller ? controller->speed * 3.6f : 0;
  distance_ = controller ? std::max(0.0, controller->travelled - startTravelled_) : 0;

  bool crashed = false;
  bool wrecked = false;  // a collision or the bomb: the car stops where it is
  if (TrafficSpawner* t = traffic.Get()) {
    const engine::Vector3 half = t->carHalfExtents;
    for (TrafficCar& car : t->Cars()) {
      if (!car.driving) continue;
      const engine::Vector3 at = car.object->transform().position();
      const Footprint other{at.x, at.z, half.x, half.z};
      if (Overlaps(me, other)) {
        crashed = wrecked = true;
        break;
      }
      if (!car.scored &&
          IsNearMiss(me, other, car.ahead, rules.nearMissGapMetres, speedKmh_, rules.nearMissMinimumSpeedKmh)) {
        car.scored = true;
        bonus_ += rules.nearMissPoints;
        ++nearMisses_;
        nearMissShownFor_ = rules.nearMissMessageSeconds;
        ShowNearMiss(true);
      }
      car.ahead = other.z > me.z;
    }
  }

  switch (mode_) {
    case RaceMode::OneWay:
      break;
    case RaceMode::TwoWay:
      if (me.x < 0) bonus_ += rules.oncomingLanePointsPerSecond * dt;
      break;
    case RaceMode::TimeAttack:
      timeLeft_ -= dt;
      while (rules.checkpointEveryMetres > 0 && distance_ >= nextCheckpoint_) {
        timeLeft_ += rules.checkpointBonusSeconds;
        nextCheckpoint_ += rules.checkpointEveryMetres;
      }
      if (timeLeft_ <= 0) {
        timeLeft_ = 0;
        crashed = true;
      }
      break;
    case RaceMode::Bomb:
      lowSpeedSeconds_ = speedKmh_ < rules.bombMinimumSpeedKmh ? lowSpeedSeconds_ + dt : 0;
      if (lowSpeedSeconds_ > rules.bombGraceSeconds) crashed = wrecked = true;
      break;
  }
  if (wrecked)
    if (VehicleController* c = player.vehicleController.Get()) c->speed = 0;
  if (crashed) Crash();
}

void RaceHandler::Crash() {
  if (state_ != State::Racing) return;
  PlayerVehicleHandler* player = gameplayHandler ? gameplayHandler->player.Get() : nullptr;
  if (!player) return;
  engine().time().timeScale = rules.crashTimeScale;
  player->Kill();
}

void RaceHandler::OnPlayerDied(PlayerVehicleHandler*) {
  if (state_ == State::Crashed || state_ == State::GameOver) return;
  state_ = State::Crashed;
  paused_ = false;
  ShowPauseControls(false, false);
  UpdateHud();
  Invoke(&RaceHandler::ShowGameOver, "ShowGameOver", rules.gameOverDelaySeconds);
}

void RaceHandler::ShowGameOver() {
  const BestScoreResult result = RecordBestScore(mode_, Score());
  best_ = result.best;
  newBest_ = result.beaten;
  state_ = State::GameOver;
  ShowGameOverPanel();
  engine::Log::Info(std::string("Game over (") + ModeName(mode_) + "): score " + std::to_string(Score()) +
                    ", best " + std::to_string(best_) + (newBest_ ? " (new best)" : ""));
}

void RaceHandler::PauseGame() {
  if (state_ != State::Racing || paused_) return;
  paused_ = true;
  engine().time().timeScale = 0;
  ShowPauseControls(false, true);
}

void RaceHandler::ResumeGame() {
  if (!paused_) return;
  paused_ = false;
  engine().time().timeScale = 1;
  ShowPauseControls(true, false);
}

void RaceHandler::RestartGame() {
  engine().time().timeScale = 1;
  engine().scenes().LoadScene(engine().scenes().activeSceneIndex());
}

void RaceHandler::GoToMenu() {
  engine().time().timeScale = 1;
  engine().scenes().LoadScene(menuSceneIndex);
}

void RaceHandler::VisitRefs(engine::RefVisitor& v) {
  v(gameplayHandler);
  v(traffic);
  v(mainCamera);
  v(scoreText);
  v(speedText);
  v(timeLeftText);
  v(nearMissText);
  v(pauseButton);
  v(pausePanel);
  v(gameOverPanel);
  v(gameOverScoreText);
  v(gameOverBestScoreText);
  v(newBestText);
}

}  // namespace racing
