/*
 * Looks up the value type of a fixed preference key in a table of key pointers, searched from the
 * top. The table is built once, on the first GameKeyType call, and PrefValueTypeWithArticle turns
 * a type into words for messages.
 */
#include "settings/pref_key_types.h"

#include <array>

#include "settings/prefs_encrypted_keys.h"

namespace {

// Holds the key's address, not a copy, so the string must outlive the table.
struct KeyType {
  const std::string* key;
  PrefValueType type;
};

// Pointers to the catalogue's constants: they are dynamically initialised, so the table is built
// on first use, never by another static initialiser.
const auto& Table() {
  using K = PrefsEncryptedKeys;
  using T = PrefValueType;
  // Static because the table keeps the addresses of these two strings; as ordinary locals they
  // would be gone after the first call.
  static const std::string timeAttack = "bestScoreTimeAttack";
  static const std::string bomb = "bestScoreBomb";
  static const auto table = std::to_array<KeyType>({
      {&K::_CURRENCY, T::Int},
      {&K::_REWARD_VIDEO_COIN_AMOUNT, T::Int},
      {&K::_COIN_PACK_1_AMOUNT, T::Int},
      {&K::_COIN_PACK_2_AMOUNT, T::Int},
      {&K::_COIN_PACK_3_AMOUNT, T::Int},
      {&K::_BaseUpgradePrice, T::Int},
      {&K::_IAP_CREDITED_TRANSACTIONS, T::String},
      {&K::_SELECTED_PLAYER_CAR_INDEX, T::Int},
      {&K::_SELECTED_MODE_INDEX, T::Int},
      {&K::_TOTAL_PLAYED_COUNT, T::Int},
      {&K::_BEST_ONE_WAY, T::Int},
      {&K::_BEST_TWO_WAY, T::Int},
      {&timeAttack, T::Int},
      {&bomb, T::Int},
      {&K::_SHOW_FPS, T::Int},
      {&K::_QUALITY_LEVEL, T::Int},
      {&K::_MOTION_BLUR, T::Int},
      {&K::_SSAO, T::Int},
      {&K::_BLOOM, T::Int},
      {&K::_CONTROLLER_TYPE, T::Int},
      {&K::_SOUND_VOLUME, T::Float},
      {&K::_MUSIC_VOLUME, T::Float},
      {&K::_ADMOB_REWARD_AD_ID, T::String},
      {&K::_UNITY_REWARD_AD_ID, T::String},
      {&K::_TEST_DEVICES, T::String},
      {&K::_FORCE_UPDATE_INCREMENTAL, T::String},
  });
  return table;
}

}  // namespace

std::optional<PrefValueType> GameKeyType(std::string_view key) {
  // The comparison is exact, so "Currency" yields Int while "currency" falls through to nullopt.
  for (const KeyType& entry : Table()) {
    if (*entry.key == key) return entry.type;
  }
  return std::nullopt;
}

const char* PrefValueTypeWithArticle(PrefValueType type) {
  switch (type) {
    case PrefValueType::Int:
      return "an int";
    case PrefValueType::Float:
      return "a float";
    case PrefValueType::String:
      return "a string";
  }
  // Reached only by a value outside the enumerators; with no default label above, a compiler can
  // warn when a new enumerator lacks its case.
  return "a value";
}
