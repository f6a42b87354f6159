// The race's presenter: the HUD texts and the pause and game-over panels. The rules
// (race_handler.cpp) decide; these only show what they decided.
#include "platform/racing/race_handler.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <string>

namespace racing {

namespace {

// prefix + n + suffix into text's own string; no allocation once its capacity suffices.
void WriteNumber(const engine::Ref<ui::Text>& text, const char* prefix, int n, const char* suffix) {
  ui::Text* t = text.Get();
  // HUD widgets are optional: an unset text is skipped.
  if (!t) return;
  // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room
  // and its error code is ignored.
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  (void)ec;
  t->text.assign(prefix);
  t->text.append(digits, end);
  t->text.append(suffix);
}

// prefix + tenths / 10 "." tenths % 10 + suffix (tenths ≥ 0), likewise without allocating.
void WriteTenths(const engine::Ref<ui::Text>& text, const char* prefix, int tenths, const char* suffix) {
  ui::Text* t = text.Get();
  if (!t) return;
  char digits[16];
  // Two characters are held back for the point and the last digit: 127 tenths become "12", ".",
  // "7". A negative value would spoil that digit, so callers must pass 0 or more.
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits - 2, tenths / 10);
  (void)ec;
  *end++ = '.';
  *end++ = static_cast<char>('0' + tenths % 10);
  t->text.assign(prefix);
  t->text.append(digits, end);
  t->text.append(suffix);
}

void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
  if (engine::GameObject* g = o.Get()) g->SetActive(active);
}

// Switches the text's whole object, so anything else on that object goes with it.
void SetTextActive(const engine::Ref<ui::Text>& t, bool active) {
  if (ui::Text* text = t.Get()) text->gameObject().SetActive(active);
}

}  // namespace

// Needs mode_ and timeLeft_ set, so Awake calls it last.
void RaceHandler::InitHud() {
  SetTextActive(timeLeftText, mode_ == RaceMode::TimeAttack);
  SetTextActive(bombText, mode_ == RaceMode::Bomb);
  SetTextActive(twoWayBonusText, mode_ == RaceMode::TwoWay);
  SetTextActive(checkpointText, false);
  SetTextActive(nearMissText, false);
  // This text and the checkpoint's are written here once and later only shown or hidden; a rule
  // changed afterwards would not reach them.
  if (ui::Text* t = nearMissText.Get()) t->text = "NEAR MISS +" + std::to_string(rules.nearMissPoints);
  if (ui::Text* t = checkpointText.Get())
    t->text = "+" + std::to_string(static_cast<int>(rules.checkpointBonusSeconds)) + " S";
  SetActive(pausePanel, false);
  SetActive(gameOverPanel, false);
  // Room for the longest texts, so the per-frame writes never grow them.
  for (const auto* text : {&scoreText, &speedText, &distanceText, &timeLeftText, &bombText, &twoWayBonusText})
    if (ui::Text* t = text->Get()) t->text.reserve(32);
  // The shown values start at -1, which no real value equals, so this first call fills each line
  // the mode uses.
  UpdateHud();
}

// Each line compares the value as displayed, after rounding, with the one last written, so a
// change too small to see costs no write.
void RaceHandler::UpdateHud() {
  if (const int score = Score(); score != shownScore_) {
    shownScore_ = score;
    WriteNumber(scoreText, "SCORE ", score, "");
  }
  if (const int speed = static_cast<int>(speedKmh_); speed != shownSpeed_) {
    shownSpeed_ = speed;
    WriteNumber(speedText, "", speed, " KM/H");
  }
  // A tenth of a kilometre is 100 m, cut rather than rounded: 1250 m gives 12 and reads "1.2 KM".
  if (const int tenths = static_cast<int>(distance_ / 100); tenths != shownTenthsKm_) {
    shownTenthsKm_ = tenths;
    WriteTenths(distanceText, "", tenths, " KM");
  }
  switch (mode_) {
    case RaceMode::OneWay:
      break;
    case RaceMode::TwoWay:
      if (const int points = static_cast<int>(oncomingBonus_); points != shownOncoming_) {
        shownOncoming_ = points;
        WriteNumber(twoWayBonusText, "ONCOMING +", points, "");
      }
      break;
    case RaceMode::TimeAttack:
      // Rounded up, so 0.2 s left still reads 1 and 0 appears only when the time is gone.
      if (const int left = static_cast<int>(std::ceil(timeLeft_)); left != shownTimeLeft_) {
        shownTimeLeft_ = left;
        WriteNumber(timeLeftText, "TIME ", left, "");
      }
      break;
    case RaceMode::Bomb: {
      const int floor = static_cast<int>(rules.bombMinimumSpeedKmh);
      const bool over = state_ == State::Crashed || state_ == State::GameOver;
      // Rounded up to tenths: 1.23 s gives 13 and reads "1.3". The floor at 0 keeps a countdown
      // apart from the negative codes below and fit for WriteTenths.
      int bomb = static_cast<int>(std::ceil(std::max(0.0f, BombCountdown()) * 10));
      // The order matters: a finished run hides the line whether or not the bomb was armed, and an
      // unarmed bomb has no countdown to show.
      if (over) bomb = -4;
      else if (!bombArmed_) bomb = -2;
      else if (lowSpeedSeconds_ <= 0) bomb = -3;
      if (bomb == shownBomb_) break;
      shownBomb_ = bomb;
      if (bomb == -4) {
        // However the run ended, its countdown means nothing now: the line goes, with its text.
        if (ui::Text* t = bombText.Get()) t->text.clear();
        SetTextActive(bombText, false);
      } else if (bomb == -2) WriteNumber(bombText, "BOMB ARMS AT ", floor, " KM/H");
      else if (bomb == -3) WriteNumber(bombText, "KEEP ABOVE ", floor, " KM/H");
      else WriteTenths(bombText, "SPEED UP! ", bomb, "");
      break;
    }
  }
}

void RaceHandler::ShowCheckpoint(bool shown) { SetTextActive(checkpointText, shown); }

// Update calls this once for each new player car, so NOS fitted later to the same car would not
// bring the meter up.
void RaceHandler::ShowNitrous(bool installed) {
  SetActive(nosButton, installed);
  if (ui::Slider* meter = nitrousMeter.Get()) meter->gameObject().SetActive(installed);
}

void RaceHandler::UpdateNitrousMeter(const VehicleController& car) {
  // The exact comparison is enough, as it only skips a value already shown; the starting -1 lies
  // outside the meter's range, so the first call writes.
  if (car.nitrous == shownNitrous_) return;
  shownNitrous_ = car.nitrous;
  if (ui::Slider* meter = nitrousMeter.Get()) meter->SetValue(car.nitrous);
}

void RaceHandler::ShowNearMiss(bool shown) { SetTextActive(nearMissText, shown); }

// Pausing passes false and true, resuming true and false; a death passes false twice, leaving
// neither on screen.
void RaceHandler::ShowPauseControls(bool button, bool panel) {
  SetActive(pausePanel, panel);
  SetActive(pauseButton, button);
}

void RaceHandler::ShowGameOverPanel() {
  if (ui::Text* t = gameOverScoreText.Get()) t->text = "SCORE\n" + std::to_string(Score());
  if (ui::Text* t = gameOverBestScoreText.Get()) t->text = "BEST SCORE\n" + std::to_string(best_);
  if (ui::Text* t = gameOverEarningsText.Get()) t->text = "+" + std::to_string(earnings_) + " COINS";
  SetTextActive(newBestText, newBest_);
  // Switched on last, so the panel appears with its texts already filled in.
  SetActive(gameOverPanel, true);
}

}  // namespace racing
