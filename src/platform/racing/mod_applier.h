#pragma once
// The racing template's per-car upgrade state: speed, handling and brake levels (0..kMaxLevel) and
// the siren, NOS and turbo extras, its paint and its wheels, stored under the car's object name
// followed by the suffixes of racing::mod_keys ("SpeedLevel", "Siren", "BodyMat", ...).
//
// Paint and wheels (CustomisationCatalogue): bodyMaterial names the paint whose shared material
// bodyRenderer wears (empty or unknown: the car's own material, kept from when it woke);
// selectedWheel is the wheel set, from 1, whose mesh and material every renderer in
// wheelRenderers shows (0 or unknown: set 1). A copy of the car (the highway's player car) loads
// and applies the same stored choice when it wakes.
//
// Stored form: the template writes its per-car values without the int-change notification, so no
// balance display reacts to them. Flags go through Prefs::SetFlag (1/0); levels are written as the
// same decimal text an int write stores (Prefs::SetString), which Prefs::GetInt reads back. Values
// are loaded when the component wakes and saved by Save(); a level outside 0..kMaxLevel in the store
// is clamped when loaded.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/renderer.h"

namespace racing {

class ModApplier : public engine::Behaviour<ModApplier> {
 public:
  static constexpr int kMaxLevel = 5;
  // Gain of one level over the car's own figure: +5% each.
  static constexpr float kLevelGain = 0.05f;

  int speedLevel = 0;
  int handlingLevel = 0;
  int brakeLevel = 0;
  bool sirenBought = false;
  bool sirenAttached = false;  // mounted on the car
  bool nosBought = false;
  bool turboBought = false;
  std::string bodyMaterial;  // "BodyMat"
  int selectedWheel = 0;     // "SelectedWheel"

  // Scene data: the car's painted body and its wheels.
  engine::Ref<engine::Renderer> bodyRenderer;
  std::vector<engine::Ref<engine::Renderer>> wheelRenderers;

  void Awake() override;

  // The base of this car's keys: its object name.
  const std::string& KeyBase() const { return name(); }
  void Load();
  void Save() const;
  // Sets the car's VehicleController figures from its own figures and the levels, and installs
  // the NOS and turbo bought for it.
  void ApplyPerformance();
  // Puts the chosen paint and wheel set on the renderers.
  void ApplyCustomisation();

  void VisitRefs(engine::RefVisitor& v) override;

 private:
  // The car's own figures, taken from its VehicleController the first time the component wakes.
  bool baseTaken_ = false;
  float baseMaximumSpeed_ = 0;
  float baseHandling_ = 0;
  float baseMaximumBrake_ = 0;
  std::shared_ptr<engine::Material> ownBodyMaterial_;  // the body's material as authored
};

}  // namespace racing
