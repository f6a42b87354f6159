// The race's presenter: the HUD texts and the pause and game-over panels. The rules
// (race_handler.cpp) decide; these only show what they decided.
#include "platform/racing/race_handler.h"

#include <charconv>
#include <cmath>
#include <string>

namespace racing {

namespace {

// prefix + n + suffix into text's own string; no allocation once its capacity suffices.
void WriteNumber(const engine::Ref<ui::Text>& text, const char* prefix, int n, const char* suffix) {
  ui::Text* t = text.Get();
  if (!t) return;
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  (void)ec;
  t->text.assign(prefix);
  t->text.append(digits, end);
  t->text.append(suffix);
}

void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
  if (engine::GameObject* g = o.Get()) g->SetActive(active);
}

void SetTextActive(const engine::Ref<ui::Text>& t, bool active) {
  if (ui::Text* text = t.Get()) text->gameObject().SetActive(active);
}

}  // namespace

void RaceHandler::InitHud() {
  SetTextActive(timeLeftText, mode_ == RaceMode::TimeAttack);
  SetTextActive(nearMissText, false);
  if (ui::Text* t = nearMissText.Get()) t->text = "NEAR MISS +" + std::to_string(rules.nearMissPoints);
  SetActive(pausePanel, false);
  SetActive(gameOverPanel, false);
  // Room for the longest texts, so the per-frame writes never grow them.
  for (const auto* text : {&scoreText, &speedText, &timeLeftText})
    if (ui::Text* t = text->Get()) t->text.reserve(32);
  UpdateHud();
}

void RaceHandler::UpdateHud() {
  if (const int score = Score(); score != shownScore_) {
    shownScore_ = score;
    WriteNumber(scoreText, "SCORE ", score, "");
  }
  if (const int speed = static_cast<int>(speedKmh_); speed != shownSpeed_) {
    shownSpeed_ = speed;
    WriteNumber(speedText, "", speed, " KM/H");
  }
  if (mode_ == RaceMode::TimeAttack)
    if (const int left = static_cast<int>(std::ceil(timeLeft_)); left != shownTimeLeft_) {
      shownTimeLeft_ = left;
      WriteNumber(timeLeftText, "TIME ", left, "");
    }
}

void RaceHandler::ShowNearMiss(bool shown) { SetTextActive(nearMissText, shown); }

void RaceHandler::ShowPauseControls(bool button, bool panel) {
  SetActive(pausePanel, panel);
  SetActive(pauseButton, button);
}

void RaceHandler::ShowGameOverPanel() {
  if (ui::Text* t = gameOverScoreText.Get()) t->text = "SCORE\n" + std::to_string(Score());
  if (ui::Text* t = gameOverBestScoreText.Get()) t->text = "BEST SCORE\n" + std::to_string(best_);
  SetTextActive(newBestText, newBest_);
  SetActive(gameOverPanel, true);
}

}  // namespace racing
