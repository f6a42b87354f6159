#include "platform/racing/mod_applier.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/racing/mod_keys.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/prefs.h"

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
  namespace K = mod_keys;
  const std::string& base = KeyBase();
  speedLevel = LoadLevel(base + K::kSpeedLevel);
  handlingLevel = LoadLevel(base + K::kHandlingLevel);
  brakeLevel = LoadLevel(base + K::kBrakeLevel);
  sirenBought = store::Prefs::GetFlag(base + K::kSiren);
  sirenAttached = store::Prefs::GetFlag(base + K::kSirenAttached);
  nosBought = store::Prefs::GetFlag(base + K::kNos);
  turboBought = store::Prefs::GetFlag(base + K::kTurbo);
}

void ModApplier::Save() const {
  namespace K = mod_keys;
  const std::string& base = KeyBase();
  SaveLevel(base + K::kSpeedLevel, speedLevel);
  SaveLevel(base + K::kHandlingLevel, handlingLevel);
  SaveLevel(base + K::kBrakeLevel, brakeLevel);
  store::Prefs::SetFlag(base + K::kSiren, sirenBought);
  store::Prefs::SetFlag(base + K::kSirenAttached, sirenAttached);
  store::Prefs::SetFlag(base + K::kNos, nosBought);
  store::Prefs::SetFlag(base + K::kTurbo, turboBought);
}

void ModApplier::ApplyPerformance() {
  auto* controller = GetComponent<VehicleController>();
  if (controller == nullptr) return;
  controller->maximumSpeed = baseMaximumSpeed_ * (1 + kLevelGain * static_cast<float>(speedLevel));
  controller->handling = baseHandling_ * (1 + kLevelGain * static_cast<float>(handlingLevel));
  controller->maximumBrake = baseMaximumBrake_ * (1 + kLevelGain * static_cast<float>(brakeLevel));
  controller->nitrousInstalled = nosBought;
  controller->turboInstalled = turboBought;
}

}  // namespace racing
