// The racing template spells its stored keys itself (it may not include the game); they must be
// the very keys the game's catalogue names, or the menu and the race would read different values.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/racing/best_score.h"
#include "platform/racing/mod_keys.h"
#include "platform/racing/player_car_catalogue.h"
#include "platform/racing/race_rules.h"
#include "settings/prefs_encrypted_keys.h"

namespace {

using Keys = PrefsEncryptedKeys;

TEST(TemplateKeys, EveryKeyOfTheRacingTemplateIsTheCataloguesKey) {
  using racing::RaceMode;
  namespace mk = racing::mod_keys;
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {racing::kSelectedModeIndexKey, Keys::_SELECTED_MODE_INDEX},
      {racing::kSelectedPlayerCarIndexKey, Keys::_SELECTED_PLAYER_CAR_INDEX},
      {racing::kTotalPlayedCountKey, Keys::_TOTAL_PLAYED_COUNT},
      {racing::BestScoreKey(RaceMode::OneWay), Keys::_BEST_ONE_WAY},
      {racing::BestScoreKey(RaceMode::TwoWay), Keys::_BEST_TWO_WAY},
      {racing::BestScoreKey(RaceMode::TimeAttack), "bestScoreTimeAttack"},  // no catalogue constant
      {racing::BestScoreKey(RaceMode::Bomb), "bestScoreBomb"},
      {mk::kSpeedLevel, Keys::_SPEED_LEVEL},
      {mk::kHandlingLevel, Keys::_HANDLING_LEVEL},
      {mk::kBrakeLevel, Keys::_BRAKE_LEVEL},
      {mk::kSiren, Keys::_SIREN},
      {mk::kSirenAttached, Keys::_SIREN_ATTACHED},
      {mk::kNos, Keys::_NOS},
      {mk::kTurbo, Keys::_TURBO},
      {mk::kBodyMat, Keys::_BODY_MAT},
      {mk::kSelectedWheel, Keys::_SELECTED_WHEEL},
      {mk::kOwnedColor, Keys::_OWNED_COLOR},
      {mk::kOwnedWheel, Keys::_OWNED_WHEEL},
  };
  for (const auto& [templateKey, catalogueKey] : pairs) EXPECT_EQ(templateKey, catalogueKey);
}

}  // namespace
