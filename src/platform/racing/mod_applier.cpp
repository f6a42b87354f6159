/*
 * Keeps a car's upgrades in step between the preferences store, the component's fields and the car
 * itself. Waking first records the car's unmodified figures and body material, then loads the
 * stored choice and applies it, always starting from those records. Whoever changes a field
 * afterwards has to call the matching Apply method to make it show and Save to keep it.
 */
#include "platform/racing/mod_applier.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/racing/customisation_catalogue.h"
#include "platform/racing/mod_keys.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/prefs.h"

namespace racing {

namespace {

int LoadLevel(const std::string& key) { return std::clamp(store::Prefs::GetInt(key, 0), 0, ModApplier::kMaxLevel); }

// An int write without the int-change notification: the same decimal text SetInt would store.
void SaveLevel(const std::string& key, int level) { store::Prefs::SetString(key, std::to_string(level)); }

// Replaces only the first material slot and leaves the others alone. A null material changes
// nothing, so a body that had no material of its own keeps the last paint it wore.
void Wear(engine::Renderer& renderer, const std::shared_ptr<engine::Material>& material) {
  if (!material) return;
  if (renderer.sharedMaterials.empty())
    renderer.sharedMaterials.push_back(material);
  else
    renderer.sharedMaterials.front() = material;
}

}  // namespace

void ModApplier::Awake() {
  // Taken once and before anything is applied: read again after an upgrade, a speed of 200 at
  // level 5 would become 250 and then 312.5, and the current paint would pass for the car's own.
  if (!baseTaken_) {
    if (auto* controller = GetComponent<VehicleController>()) {
      baseMaximumSpeed_ = controller->maximumSpeed;
      baseHandling_ = controller->handling;
      baseMaximumBrake_ = controller->maximumBrake;
    }
    if (engine::Renderer* body = bodyRenderer.Get(); body && !body->sharedMaterials.empty())
      ownBodyMaterial_ = body->sharedMaterials.front();
    baseTaken_ = true;
  }
  Load();
  ApplyPerformance();
  ApplyCustomisation();
}

void ModApplier::Load() {
  namespace K = mod_keys;
  // The name is read at each Load and Save, so a renamed car uses different keys from then on.
  const std::string& base = KeyBase();
  speedLevel = LoadLevel(base + K::kSpeedLevel);
  handlingLevel = LoadLevel(base + K::kHandlingLevel);
  brakeLevel = LoadLevel(base + K::kBrakeLevel);
  sirenBought = store::Prefs::GetFlag(base + K::kSiren);
  sirenAttached = store::Prefs::GetFlag(base + K::kSirenAttached);
  nosBought = store::Prefs::GetFlag(base + K::kNos);
  turboBought = store::Prefs::GetFlag(base + K::kTurbo);
  bodyMaterial = store::Prefs::GetString(base + K::kBodyMat);
  // Not clamped, unlike the levels: a number with no wheel set is resolved in ApplyCustomisation
  // and saved back unchanged.
  selectedWheel = store::Prefs::GetInt(base + K::kSelectedWheel, 0);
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
  store::Prefs::SetString(base + K::kBodyMat, bodyMaterial);
  SaveLevel(base + K::kSelectedWheel, selectedWheel);
}

void ModApplier::ApplyPerformance() {
  auto* controller = GetComponent<VehicleController>();
  if (controller == nullptr) return;
  // Worked out from the base figure, so repeated calls do not add up: 200 at level 3 is 200 * 1.15
  // = 230.
  controller->maximumSpeed = baseMaximumSpeed_ * (1 + kLevelGain * static_cast<float>(speedLevel));
  controller->handling = baseHandling_ * (1 + kLevelGain * static_cast<float>(handlingLevel));
  controller->maximumBrake = baseMaximumBrake_ * (1 + kLevelGain * static_cast<float>(brakeLevel));
  controller->nitrousInstalled = nosBought;
  controller->turboInstalled = turboBought;
}

void ModApplier::ApplyCustomisation() {
  const auto& catalogue = engine().Extension<CustomisationCatalogue>();
  if (engine::Renderer* body = bodyRenderer.Get()) {
    const Paint* paint = catalogue.FindPaint(bodyMaterial);
    Wear(*body, paint ? paint->material : ownBodyMaterial_);
  }
  const WheelSet* wheels = catalogue.WheelSetAt(selectedWheel);
  // The fallback is for display only and leaves selectedWheel as it was. With an empty catalogue
  // the wheels keep their mesh and material.
  if (wheels == nullptr) wheels = catalogue.WheelSetAt(1);
  if (wheels == nullptr) return;
  for (const auto& ref : wheelRenderers) {
    if (engine::Renderer* wheel = ref.Get()) {
      wheel->mesh = wheels->mesh;
      Wear(*wheel, wheels->material);
    }
  }
}

void ModApplier::VisitRefs(engine::RefVisitor& v) {
  v(bodyRenderer);
  for (auto& wheel : wheelRenderers) v(wheel);
}

}  // namespace racing
