#pragma once
// The racing template's upgrade operations on the shown car. In the garage the shown car is the one
// the scene's GarageView points at (refreshed every frame and again at each operation); elsewhere
// it is the active car with a ModApplier. Each operation stores the result under the car's keys
// and never touches the coin balance; with no car shown it does nothing.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace racing {

class ModApplier;
class VehicleController;

class ModHandler : public engine::Behaviour<ModHandler> {
 public:
  // The shown car as last found.
  engine::Ref<ModApplier> currentApplier;
  engine::Ref<VehicleController> currentController;

  void Update() override { FindShownCar(); }

  // +1 level, never above ModApplier::kMaxLevel, then the car's performance follows.
  void UpgradeSpeed();
  void UpgradeHandling();
  void UpgradeBrake();
  // Marks the siren bought and mounts it, or takes it off when it was mounted.
  void UpgradeSiren();
  void UpgradeNOS();
  void UpgradeTurbo();

  void VisitRefs(engine::RefVisitor& v) override;

 private:
  ModApplier* FindShownCar();
  void RaiseLevel(int ModApplier::*level);
};

}  // namespace racing
