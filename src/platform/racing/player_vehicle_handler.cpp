/*
 * Ends a car's run once: isDead is set before the event goes out, so a repeated or nested Kill
 * returns early.
 */
#include "platform/racing/player_vehicle_handler.h"

namespace racing {

void PlayerVehicleHandler::Kill() {
  if (isDead) return;
  isDead = true;
  if (VehicleController* c = vehicleController.Get()) {
    c->canControl = false;
    c->KillEngine();
  }
  playerDied_.Raise(this);
}

}  // namespace racing
