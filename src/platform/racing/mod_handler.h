#pragma once
// The racing template's upgrade operations on the shown car. In the garage the shown car is the one
// the scene's GarageView points at; elsewhere it is the active car with a ModApplier. The shown car
// is found when asked for (each operation, CurrentApplier, CurrentController), never per frame: an
// idle menu pays nothing for it. Each operation stores the result under the car's keys and never
// touches the coin balance; with no car shown it does nothing.
// The scene is searched for the garage (or the car) only when the engine's hierarchy revision says
// a lookup could answer differently; in between, a lookup reads the garage's shown index only.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace racing {

class GarageView;
class ModApplier;
class VehicleController;

class ModHandler : public engine::Behaviour<ModHandler> {
 public:
  // The car shown now and its controller; null when none is.
  ModApplier* CurrentApplier() { return FindShownCar().applier; }
  VehicleController* CurrentController() { return FindShownCar().controller; }

  // +1 level, never above ModApplier::kMaxLevel, then the car's performance follows.
  void UpgradeSpeed();
  void UpgradeHandling();
  void UpgradeBrake();
  // Marks the siren bought and mounts it, or takes it off when it was mounted.
  void UpgradeSiren();
  void UpgradeNOS();
  void UpgradeTurbo();

 private:
  struct ShownCar {
    ModApplier* applier = nullptr;
    VehicleController* controller = nullptr;
  };
  ShownCar FindShownCar();
  void RaiseLevel(int ModApplier::*level);

  // What the last search found; valid while the hierarchy revision equals searchedAt_.
  const GarageView* garage_ = nullptr;
  ModApplier* looseApplier_ = nullptr;  // the active car with a ModApplier, when there is no garage
  VehicleController* looseController_ = nullptr;
  std::uint64_t searchedAt_ = 0;
  bool searched_ = false;
};

}  // namespace racing
