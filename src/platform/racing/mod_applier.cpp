#include "platform/racing/mod_applier.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/prefs.h"
#include "settings/prefs_encrypted_keys.h"

namespace racing {

namespace {

int LoadLevel(const std::string& key) { return std::clamp(store::Prefs::GetInt(key, 0), 0, ModApplier::kMaxLevel); }

// An int write without the int-change notification: the same decimal text SetInt would store.
void SaveLevel(const std::string& key, int level) { store::Prefs::SetString(key, std::to_string(level)); }

}  // namespace

void ModApplier::Awake() {
  if (!baseTaken_) {
    if (auto* controller = GetComponent<VehicleController>()) {
      baseMaximumSpeed_ = controller->maximumSpeed;
      baseHandling_ = controller->handling;
      baseMaximumBrake_ = controller->maximumBrake;
    }
    baseTaken_ = true;
  }
  Load();
  ApplyPerformance();
}

void ModApplier::Load() {
  using K = PrefsEncryptedKeys;
  const std::string& base = KeyBase();
  speedLevel = LoadLevel(base + K::_SPEED_LEVEL);
  handlingLevel = LoadLevel(base + K::_HANDLING_LEVEL);
  brakeLevel = LoadLevel(base + K::_BRAKE_LEVEL);
  sirenBought = store::Prefs::GetFlag(base + K::_SIREN);
  sirenAttached = store::Prefs::GetFlag(base + K::_SIREN_ATTACHED);
  nosBought = store::Prefs::GetFlag(base + K::_NOS);
  turboBought = store::Prefs::GetFlag(base + K::_TURBO);
}

void ModApplier::Save() const {
  using K = PrefsEncryptedKeys;
  const std::string& base = KeyBase();
  SaveLevel(base + K::_SPEED_LEVEL, speedLevel);
  SaveLevel(base + K::_HANDLING_LEVEL, handlingLevel);
  SaveLevel(base + K::_BRAKE_LEVEL, brakeLevel);
  store::Prefs::SetFlag(base + K::_SIREN, sirenBought);
  store::Prefs::SetFlag(base + K::_SIREN_ATTACHED, sirenAttached);
  store::Prefs::SetFlag(base + K::_NOS, nosBought);
  store::Prefs::SetFlag(base + K::_TURBO, turboBought);
}

void ModApplier::ApplyPerformance() {
  auto* controller = GetComponent<VehicleController>();
  if (controller == nullptr) return;
  controller->maximumSpeed = baseMaximumSpeed_ * (1 + kLevelGain * static_cast<float>(speedLevel));
  controller->handling = baseHandling_ * (1 + kLevelGain * static_cast<float>(handlingLevel));
  controller->maximumBrake = baseMaximumBrake_ * (1 + kLevelGain * static_cast<float>(brakeLevel));
}

}  // namespace racing
