/*
 * Seeds the preferences store in one pass on waking. The store is initialised before the first key
 * check, and most writes go through a helper that leaves an existing value alone, so a repeated
 * pass keeps the stored balance. The steering block differs: it tests two keys and then
 * overwrites.
 */
#include "settings/auto_configuration.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/store/encrypted_prefs.h"
#include "platform/store/engine_prefs.h"
#include "platform/store/prefs.h"
#include "settings/prefs_encrypted_keys.h"

namespace {

void SetIntIfAbsent(const std::string& key, int value) {
  if (!store::Prefs::HasKey(key)) store::Prefs::SetInt(key, value);
}

}  // namespace

void AutoConfiguration::Awake() {
  using Keys = PrefsEncryptedKeys;
  store::EncryptedPrefs::Initialize();

  switch (engine().app().graphicsTier()) {
    case 0:
      SetIntIfAbsent(Keys::_QUALITY_LEVEL, 2);
      SetIntIfAbsent(Keys::_BLOOM, 0);
      break;
    case 1:
    case 2:
      SetIntIfAbsent(Keys::_QUALITY_LEVEL, 3);
      SetIntIfAbsent(Keys::_BLOOM, 1);
      break;
    default:
      break;
  }

  SetIntIfAbsent(Keys::_REWARD_VIDEO_COIN_AMOUNT, 2000);
  SetIntIfAbsent(Keys::_COIN_PACK_1_AMOUNT, 10000);
  SetIntIfAbsent(Keys::_COIN_PACK_2_AMOUNT, 22000);
  SetIntIfAbsent(Keys::_COIN_PACK_3_AMOUNT, 65000);
  SetIntIfAbsent(Keys::_BaseUpgradePrice, 2000);
  // The test setting matters only while no balance is stored; a stored 300 stays 300 either way.
  SetIntIfAbsent(Keys::_CURRENCY, engine().settings().GetBool("testMoney") ? 1000000 : 5000);

  // One missing key is enough: a stored type of 3 without the marker becomes 1.
  if (!store::EnginePrefs::HasKey(Keys::_IS_DEFAULT_CONTROLLER_SWITCHED) ||
      !store::EnginePrefs::HasKey(Keys::_CONTROLLER_TYPE)) {
    store::Prefs::SetInt(Keys::_CONTROLLER_TYPE, 1);
    store::Prefs::SetFlag(Keys::_IS_DEFAULT_CONTROLLER_SWITCHED, true);
  }

  if (engine::GameObject* overlay = afps.Get()) overlay->SetActive(engine().app().isDevelopmentBuild());
}
