/*
 * Finds the car on show and applies an upgrade to its ModApplier, then saves it. The search result
 * is cached against the engine's hierarchy revision, while the garage's shown index is read on
 * every lookup, so switching cars needs no new search.
 */
#include "platform/racing/mod_handler.h"

#include "platform/engine/engine.h"
#include "platform/racing/garage_view.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/vehicle_controller.h"

namespace racing {

ModHandler::ShownCar ModHandler::FindShownCar() {
  engine::Engine& e = engine();
  // The cached raw pointers are used only while the revision is unchanged; searched_ forces the
  // first search, when searchedAt_ holds no real revision yet.
  if (!searched_ || searchedAt_ != e.HierarchyRevision()) {
    garage_ = e.FindObjectOfType<GarageView>();
    // A loose car is looked for only without a garage, so a garage whose index is out of range
    // shows no car at all.
    looseApplier_ = garage_ ? nullptr : e.FindObjectOfType<ModApplier>();
    looseController_ = looseApplier_ ? looseApplier_->GetComponent<VehicleController>() : nullptr;
    searchedAt_ = e.HierarchyRevision();
    searched_ = true;
  }
  ModApplier* applier = looseApplier_;
  VehicleController* controller = looseController_;
  if (garage_ != nullptr) {
    const int index = garage_->GarageCarIndex();
    const auto& appliers = garage_->GarageModAppliers();
    const auto& controllers = garage_->GarageCarControllers();
    const bool inRange = index >= 0 && static_cast<std::size_t>(index) < appliers.size();
    applier = inRange ? appliers[static_cast<std::size_t>(index)].Get() : nullptr;
    // The two lists are checked separately: with 3 appliers and 2 controllers, index 2 gives an
    // applier and a null controller.
    controller = inRange && static_cast<std::size_t>(index) < controllers.size()
                     ? controllers[static_cast<std::size_t>(index)].Get()
                     : nullptr;
  }
  return {applier, controller};
}

// The member pointer picks which level to raise. At the maximum the level stays, but the figures
// are still applied and saved.
void ModHandler::RaiseLevel(int ModApplier::*level) {
  ModApplier* applier = FindShownCar().applier;
  if (applier == nullptr) return;
  if (applier->*level < ModApplier::kMaxLevel) ++(applier->*level);
  applier->ApplyPerformance();
  applier->Save();
}

void ModHandler::UpgradeSpeed() { RaiseLevel(&ModApplier::speedLevel); }
void ModHandler::UpgradeHandling() { RaiseLevel(&ModApplier::handlingLevel); }
void ModHandler::UpgradeBrake() { RaiseLevel(&ModApplier::brakeLevel); }

void ModHandler::UpgradeSiren() {
  ModApplier* applier = FindShownCar().applier;
  if (applier == nullptr) return;
  applier->sirenBought = true;
  // The first call buys and mounts the siren, the second takes it off, and it stays bought
  // throughout.
  applier->sirenAttached = !applier->sirenAttached;
  applier->Save();
}

void ModHandler::UpgradeNOS() {
  if (ModApplier* applier = FindShownCar().applier) {
    applier->nosBought = true;
    applier->Save();
  }
}

void ModHandler::UpgradeTurbo() {
  if (ModApplier* applier = FindShownCar().applier) {
    applier->turboBought = true;
    applier->Save();
  }
}

}  // namespace racing
