#pragma once
// What the racing template reads of the game's garage to find the car on show: the garage's
// controller implements this, and the template's shops look it up in the scene each frame.
#include <vector>

#include "platform/engine/object.h"

namespace racing {

class VehicleController;
class ModApplier;

class GarageView {
 public:
  virtual ~GarageView() = default;
  // Index of the shown car in the player car catalogue.
  virtual int GarageCarIndex() const = 0;
  // One entry per catalogue car, in catalogue order.
  virtual const std::vector<engine::Ref<VehicleController>>& GarageCarControllers() const = 0;
  virtual const std::vector<engine::Ref<ModApplier>>& GarageModAppliers() const = 0;
};

}  // namespace racing
