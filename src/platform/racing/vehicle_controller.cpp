#include "platform/racing/vehicle_controller.h"

namespace racing {

void VehicleController::KillEngine() {
  engineRunning = false;
  currentGear = 0;
}

}  // namespace racing
