/*
 * Runs one race from waiting to game over: Update starts it, moves the traffic, then either scores
 * the frame or plays the crash motion. An end brought by the race's own rules goes through Crash,
 * whose Kill raises the died event that leads straight back into OnPlayerDied, where the result is
 * recorded and the panel scheduled. A kill from elsewhere enters at OnPlayerDied directly.
 * RecordResult is guarded by a flag, so death, restart, menu and teardown can each call it.
 */
#include "platform/racing/race_handler.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <limits>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/renderer.h"
#include "platform/racing/best_score.h"
#include "platform/store/prefs.h"

namespace racing {

namespace {

// One narration line, formatted on the stack: the race's events log without allocating.
[[gnu::format(printf, 1, 2)]] void Narrate(const char* format, ...) {
  char line[192];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // vsnprintf returns the length it wanted, not what it wrote, so a 250-character line is cut to
  // the 191 that fit before the terminator. A negative n is a format error and logs nothing.
  if (n >= 0) engine::Log::Info(std::string_view(line, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - 1)));
}

}  // namespace

const char* RaceHandler::StateName(State state) {
  switch (state) {
    case State::Waiting: return "waiting";
    case State::Racing: return "racing";
    case State::Crashed: return "crashed";
    case State::GameOver: return "game over";
  }
  // Only a value outside the enum gets here.
  return "waiting";
}

void RaceHandler::Awake() {
  const int index = store::Prefs::GetInt(kSelectedModeIndexKey, 0);
  if (!IsModeIndex(index))
    engine::Log::Info("SelectedModeIndex " + std::to_string(index) + " is not a game mode (0 to 3): playing one-way");
  mode_ = ModeOfIndex(index);
  if (TrafficSpawner* t = traffic.Get()) t->SetOncomingLeftLanes(mode_ == RaceMode::TwoWay);
  timeLeft_ = mode_ == RaceMode::TimeAttack ? rules.timeAttackStartSeconds : 0;
  // Last, because it picks the visible lines by mode_ and writes timeLeft_ into the HUD at once.
  InitHud();
}

void RaceHandler::OnEnable() {
  using Died = engine::Delegate<void(PlayerVehicleHandler*)>;
  // The event is static and carries any car's death, which is why OnPlayerDied compares the car it
  // is given with its own before stopping it.
  KeepWhileEnabled(PlayerVehicleHandler::onPlayerDied.Connect(Died::Bind<&RaceHandler::OnPlayerDied>(this)));
}

void RaceHandler::OnDisable() {
  // Destroyed mid-run: the game is quitting (a scene load through MENU or a restart recorded it already).
  if (state_ == State::Racing && gameObject().IsPendingDestroy()) RecordResult();
}

void RaceHandler::Start() {
  if (!mainCamera) mainCamera = engine::Camera::Main(engine());
}

int RaceHandler::Score() const {
  // The parts are floored apart: 120.7 m and 30.6 bonus points score 150, not 151. The clamp works
  // in double, since casting a value beyond int's range would be undefined.
  const double score = std::floor(distance_) + std::floor(bonus_);
  return static_cast<int>(std::clamp(score, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

void RaceHandler::Update() {
  const float dt = engine().time().deltaTime;
  // Ahead of the early return below, so a pending save is retried in whatever state the race is.
  if (savePending_) RetrySave();
  PlayerVehicleHandler* player = gameplayHandler ? gameplayHandler->player.Get() : nullptr;
  // True once per car: hudPlayer_ remembers whose extras are already shown.
  if (player && hudPlayer_.Get() != player) {
    hudPlayer_ = player;
    const VehicleController* car = player->vehicleController.Get();
    ShowNitrous(car && car->nitrousInstalled);
  }
  if (state_ == State::Waiting && player && gameplayHandler->gameStarted && !player->isDead) Begin(*player);
  // The first test stops the countdown at its end, so the text is hidden once: 0.01 s left minus a
  // 0.016 s frame hides it, and the next frame skips the line.
  if (nearMissShownFor_ > 0 && (nearMissShownFor_ -= dt) <= 0) ShowNearMiss(false);
  if (checkpointShownFor_ > 0 && (checkpointShownFor_ -= dt) <= 0) ShowCheckpoint(false);
  // Begin has already changed the state above, so the starting frame drives traffic and races too.
  if (state_ == State::Waiting || !player) return;
  // Traffic moves before Race, which then tests the player against this frame's positions.
  if (TrafficSpawner* t = traffic.Get()) {
    const Footprint me = PlayerFootprint(*player);
    const float cameraZ = mainCamera ? mainCamera->transform().position().z : me.z;
    t->Drive(me, cameraZ, dt);
  }
  if (state_ == State::Racing) {
    Race(*player, dt);
  } else {
    MoveCrashMotion(dt);
    const VehicleController* car = player->vehicleController.Get();
    // Metres per second to km/h: 10 m/s reads 36. Still read after the end, because a car that ran
    // out of time was not stopped.
    speedKmh_ = car ? car->speed * 3.6f : 0;
  }
}

int RaceHandler::PlayerLane() const {
  const PlayerVehicleHandler* player = gameplayHandler ? gameplayHandler->player.Get() : nullptr;
  const TrafficSpawner* t = traffic.Get();
  if (!player || !t) return 0;
  // The index from 0 becomes a count from 1, which leaves 0 free for a missing car or spawner.
  return t->NearestLane(player->transform().position().x) + 1;
}

float RaceHandler::Nitrous() const {
  const PlayerVehicleHandler* player = gameplayHandler ? gameplayHandler->player.Get() : nullptr;
  const VehicleController* car = player ? player->vehicleController.Get() : nullptr;
  return car && car->nitrousInstalled ? car->nitrous : -1;
}

void RaceHandler::LateUpdate() { UpdateHud(); }

void RaceHandler::Begin(PlayerVehicleHandler& player) {
  state_ = State::Racing;
  startZ_ = player.transform().position().z;
  const VehicleController* controller = player.vehicleController.Get();
  // Distance is measured from this reading, so metres driven before the start earn nothing.
  startTravelled_ = controller ? controller->travelled : 0;
  timeLeft_ = mode_ == RaceMode::TimeAttack ? rules.timeAttackStartSeconds : 0;
  nextCheckpoint_ = rules.checkpointEveryMetres;
  const auto* body = player.GetComponent<engine::Renderer>();
  playerExtents_ = body ? body->localBounds.extents : playerHalfExtents;
  if (VehicleController* car = player.vehicleController.Get()) car->boost = rules.nitrous;
  if (TrafficSpawner* t = traffic.Get()) t->Begin(startZ_);
}

Footprint RaceHandler::PlayerFootprint(const PlayerVehicleHandler& player) const {
  const engine::Vector3 p = player.transform().position();
  return {p.x, p.z, playerExtents_.x, playerExtents_.z};
}

void RaceHandler::Race(PlayerVehicleHandler& player, float dt) {
  const Footprint me = PlayerFootprint(player);
  VehicleController* controller = player.vehicleController.Get();
  speedKmh_ = controller ? controller->speed * 3.6f : 0;
  // Clamped, so an odometer below its starting value gives 0 rather than a negative distance.
  distance_ = controller ? std::max(0.0, controller->travelled - startTravelled_) : 0;

  bool crashed = false;
  bool wrecked = false;  // a collision or the bomb: the car stops where it is
  TrafficCar* hit = nullptr;
  if (TrafficSpawner* t = traffic.Get()) {
    const engine::Vector3 half = t->carHalfExtents;
    auto& cars = t->Cars();
    for (std::size_t i = 0; i < cars.size(); ++i) {
      TrafficCar& car = cars[i];
      if (!car.driving) continue;
      const engine::Vector3& at = t->Position(i);
      const Footprint other{at.x, at.z, half.x, half.z};
      // The first overlap ends the search: one traffic car at most is wrecked, and a collision is
      // never also paid as a near miss.
      if (Overlaps(me, other)) {
        crashed = wrecked = true;
        hit = &car;
        endCause_ = "crash";
        break;
      }
      // car.ahead still holds last frame's answer here. A car at z 101 with the player at 100 was
      // ahead; at 99.5 now it has been passed, and the side gap and speed decide.
      if (!car.scored &&
          IsNearMiss(me, other, car.ahead, rules.nearMissGapMetres, speedKmh_, rules.nearMissMinimumSpeedKmh)) {
        // A car pays once, even if the player drops back and passes it again.
        car.scored = true;
        bonus_ += rules.nearMissPoints;
        ++nearMisses_;
        nearMissShownFor_ = rules.nearMissMessageSeconds;
        ShowNearMiss(true);
        Narrate("Near miss at %d m: +%d", static_cast<int>(distance_), rules.nearMissPoints);
      }
      // Updated after the test above, which needs the old value. A car exactly level counts as not
      // ahead.
      car.ahead = other.z > me.z;
    }
  }
  // A collision outranks the mode's rule: on that frame the clock and bomb do not advance and the
  // cause stays "crash".
  if (!crashed) ApplyModeRule(me, dt, crashed, wrecked);
  if (wrecked) {
    // Only a wreck stops the car; running out of time sets crashed alone, and the car rolls on.
    if (controller) controller->speed = 0;
    speedKmh_ = 0;
    if (hit)
      if (TrafficSpawner* t = traffic.Get()) t->Wreck(*hit);
    StartCrashMotion(player, hit);
  }
  if (controller) UpdateNitrousMeter(*controller);
  // Last, because Kill runs OnPlayerDied before it returns, and that records the score and writes
  // the HUD from the values set above.
  if (crashed) Crash();
}

void RaceHandler::ApplyModeRule(const Footprint& me, float dt, bool& crashed, bool& wrecked) {
  switch (mode_) {
    case RaceMode::OneWay:
      break;
    case RaceMode::TwoWay:
      // Negative x is the oncoming side. The points go into two sums: bonus_ counts towards the
      // score together with near misses, oncomingBonus_ feeds this mode's HUD line alone.
      if (me.x < 0) {
        bonus_ += rules.oncomingLanePointsPerSecond * dt;
        oncomingBonus_ += rules.oncomingLanePointsPerSecond * dt;
      }
      break;
    case RaceMode::TimeAttack:
      timeLeft_ -= dt;
      // A loop, so a long frame that crosses two checkpoints pays both. With a spacing of 0
      // nextCheckpoint_ would never advance and the loop never end, hence the guard.
      while (rules.checkpointEveryMetres > 0 && distance_ >= nextCheckpoint_) {
        timeLeft_ += rules.checkpointBonusSeconds;
        Narrate("Checkpoint at %d m: +%d s", static_cast<int>(nextCheckpoint_),
                static_cast<int>(rules.checkpointBonusSeconds));
        nextCheckpoint_ += rules.checkpointEveryMetres;
        checkpointShownFor_ = rules.checkpointMessageSeconds;
        ShowCheckpoint(true);
      }
      // Tested after the checkpoints, so one reached on the last frame saves the run: 0.01 s left,
      // a 0.02 s frame and a 10 s bonus leave 9.99 s.
      if (timeLeft_ <= 0) {
        timeLeft_ = 0;
        crashed = true;
        endCause_ = "out of time";
      }
      break;
    case RaceMode::Bomb:
      // The bomb ignores low speed until the floor is first reached, so pulling away from rest is
      // not punished. Once armed it stays armed.
      if (!bombArmed_) {
        if (speedKmh_ < rules.bombMinimumSpeedKmh) break;
        bombArmed_ = true;
        Narrate("Bomb armed at %d km/h", static_cast<int>(rules.bombMinimumSpeedKmh));
      }
      if (speedKmh_ >= rules.bombMinimumSpeedKmh) {
        lowSpeedSeconds_ = 0;
        break;
      }
      // The exact comparison works because the counter is set to literal 0 above the floor; it
      // marks the first slow frame of a dip.
      if (lowSpeedSeconds_ == 0)
        Narrate("Bomb warning: %d km/h is below %d km/h, %.1f s to speed up", static_cast<int>(speedKmh_),
                static_cast<int>(rules.bombMinimumSpeedKmh), static_cast<double>(rules.bombGraceSeconds));
      lowSpeedSeconds_ += dt;
      if (lowSpeedSeconds_ > rules.bombGraceSeconds) {
        // Clamped so that BombCountdown ends at 0: with a grace of 3 s, 2.99 plus 0.02 would
        // otherwise give -0.01.
        lowSpeedSeconds_ = rules.bombGraceSeconds;
        crashed = wrecked = true;
        endCause_ = "bomb exploded";
      }
      break;
  }
}

void RaceHandler::StartCrashMotion(PlayerVehicleHandler& player, TrafficCar* hit) {
  const engine::Vector3 me = player.transform().position();
  // Apart across the road (the player's way when level), the hit car on along the road.
  float side = 1;
  engine::GameObject* other = hit ? hit->object.Get() : nullptr;
  if (other) side = me.x < other->transform().position().x ? -1.0f : 1.0f;
  const float shove = rules.crashShoveMetres;
  // With a shove of 2 m and the player left of the hit car, the player goes 1 m left and 0.6 m
  // back, the other car 0.8 m right and 2 m on. With no hit car the player only slides 1 m right.
  shoves_[0] = {&player.gameObject(), me, {side * shove * 0.5f, 0, other ? -shove * 0.3f : 0},
                player.transform().rotation(), side * rules.crashSpinDegrees};
  // Emptied first, so without a hit car only the player moves.
  shoves_[1] = {};
  if (other)
    shoves_[1] = {other, other->transform().position(), {-side * shove * 0.4f, 0, shove},
                  other->transform().rotation(), -side * rules.crashSpinDegrees * 0.6f};
  crashMotionTime_ = 0;
}

void RaceHandler::MoveCrashMotion(float dt) {
  if (crashMotionTime_ < 0) return;
  crashMotionTime_ += dt;
  const float t = rules.crashSpinSeconds > 0 ? std::min(1.0f, crashMotionTime_ / rules.crashSpinSeconds) : 1.0f;
  // Halfway through the time, three quarters of the move is done: 1 - 0.5 * 0.5 = 0.75.
  const float eased = 1 - (1 - t) * (1 - t);  // fast at the blow, settling
  for (const Shove& s : shoves_)
    if (engine::GameObject* o = s.object.Get())
      o->transform().SetPositionAndRotation(
          s.from + s.by * eased, s.rotation * engine::Quaternion::AngleAxis(s.spinDegrees * eased, engine::Vector3::Up()));
  // Stops after the frame that placed the cars at t = 1, their full offset.
  if (t >= 1) crashMotionTime_ = -1;
}

void RaceHandler::Crash() {
  if (state_ != State::Racing) return;
  PlayerVehicleHandler* player = gameplayHandler ? gameplayHandler->player.Get() : nullptr;
  // Without a player nothing would raise the died event, so the race is left as it was.
  if (!player) return;
  engine().time().timeScale = rules.crashTimeScale;
  // Set before Kill, because OnPlayerDied reads it during that call.
  endedByRule_ = true;
  player->Kill();
}

void RaceHandler::OnPlayerDied(PlayerVehicleHandler* player) {
  if (state_ == State::Crashed || state_ == State::GameOver) return;
  // Read before the state changes. A death while still waiting is recorded and reaches game over
  // too, but has no line about its end.
  const bool wasRacing = state_ == State::Racing;
  state_ = State::Crashed;
  if (paused_) {  // killed while paused: nothing resumes a run that is over, so its end does
    engine().time().timeScale = 1;
    engine().app().audioListenerPause = false;
  }
  paused_ = false;
  ShowPauseControls(false, false);
  // A death no rule of the race brought (the console's kill): the car is wrecked where it is, as
  // by the bomb, rather than rolling on, engine off, through the traffic under the game-over panel.
  if (!endedByRule_ && player && player == (gameplayHandler ? gameplayHandler->player.Get() : nullptr)) {
    if (VehicleController* car = player->vehicleController.Get()) car->speed = 0;
    speedKmh_ = 0;
    StartCrashMotion(*player, nullptr);
    endCause_ = "killed";
  }
  UpdateHud();
  if (wasRacing) Narrate("%s at %d m", endCause_, static_cast<int>(distance_));
  RecordResult();
  Invoke(&RaceHandler::ShowGameOver, "ShowGameOver", rules.gameOverDelaySeconds);
}

void RaceHandler::RecordResult() {
  // GoToMenu and RestartGame leave state_ at Racing, so OnDisable may call this again during
  // teardown; the flag keeps the run from being counted or paid twice.
  if (recorded_) return;
  recorded_ = true;
  const BestScoreResult result = RecordBestScore(mode_, Score());
  best_ = result.best;
  newBest_ = result.beaten;
  earnings_ = RunEarnings(rules.earnings, mode_, distance_, nearMisses_);
  store::Prefs::SetInt(kTotalPlayedCountKey, store::Prefs::GetInt(kTotalPlayedCountKey, 0) + 1);
  runEnded_.Raise(RunResult{mode_, Score(), distance_, nearMisses_, earnings_});
  sinceSaveTry_ = 0;
  // After the event, so that what its listeners wrote to the store goes out in the same save.
  savePending_ = !store::Prefs::Save();
  if (savePending_)
    engine::Log::Error("The run's result (score " + std::to_string(Score()) + ", " + std::to_string(earnings_) +
                       " coins) is not saved yet: it stays pending and the save is retried");
}

void RaceHandler::RetrySave() {
  // Real time, so the slowed time scale after a crash does not stretch the wait.
  sinceSaveTry_ += engine().time().realDeltaTime;
  if (sinceSaveTry_ < saveRetrySeconds) return;
  // Reset before the attempt, so a failure waits a full interval again.
  sinceSaveTry_ = 0;
  if (!store::Prefs::Save()) return;
  savePending_ = false;
  engine::Log::Info("The run's result is saved");
}

void RaceHandler::OnDestroy() {
  // The last try this handler can make, since its retries end with it.
  if (savePending_ && store::Prefs::Save()) savePending_ = false;
}

// Runs from the timer set in OnPlayerDied, when RecordResult has already filled best_, newBest_
// and earnings_.
void RaceHandler::ShowGameOver() {
  state_ = State::GameOver;
  ShowGameOverPanel();
  engine::Log::Info(std::string("Game over (") + ModeName(mode_) + "): score " + std::to_string(Score()) +
                    ", best " + std::to_string(best_) + (newBest_ ? " (new best)" : "") + ", earnings " +
                    std::to_string(earnings_) + " coins");
}

void RaceHandler::PauseGame() {
  if (state_ != State::Racing || paused_) return;
  paused_ = true;
  engine().time().timeScale = 0;
  engine().app().audioListenerPause = true;  // the game's sounds hold; the soundtrack would not
  ShowPauseControls(false, true);
}

void RaceHandler::ResumeGame() {
  // Without this check a stray call after a crash would cancel the slow motion and bring the pause
  // button back.
  if (!paused_) return;
  paused_ = false;
  engine().time().timeScale = 1;
  engine().app().audioListenerPause = false;
  ShowPauseControls(true, false);
}

void RaceHandler::RestartGame() {
  if (state_ == State::Racing) RecordResult();  // a run left mid-way still counts and pays
  // The time scale belongs to the engine, not the scene, so a pause's 0 would carry over into the
  // loaded one.
  engine().time().timeScale = 1;
  engine().app().audioListenerPause = false;
  engine().scenes().LoadScene(engine().scenes().activeSceneIndex());
}

void RaceHandler::GoToMenu() {
  if (state_ == State::Racing) RecordResult();  // a run left mid-way still counts and pays
  engine().time().timeScale = 1;
  engine().app().audioListenerPause = false;
  engine().scenes().LoadScene(menuSceneIndex);
}

// Lists every Ref the handler holds, also those set during the run (hudPlayer_ and the shoves); a
// new Ref field needs its line here.
void RaceHandler::VisitRefs(engine::RefVisitor& v) {
  v(gameplayHandler);
  v(traffic);
  v(mainCamera);
  v(scoreText);
  v(speedText);
  v(distanceText);
  v(timeLeftText);
  v(nearMissText);
  v(checkpointText);
  v(bombText);
  v(twoWayBonusText);
  v(nitrousMeter);
  v(nosButton);
  v(hudPlayer_);
  for (Shove& shove : shoves_) v(shove.object);
  v(pauseButton);
  v(pausePanel);
  v(gameOverPanel);
  v(gameOverScoreText);
  v(gameOverBestScoreText);
  v(gameOverEarningsText);
  v(newBestText);
}

}  // namespace racing
