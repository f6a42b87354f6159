/*
 * Remembers the player car last announced and hands it control when the start event is raised.
 */
#include "platform/racing/gameplay_handler.h"

namespace racing {

void GameplayHandler::OnEnable() {
  using Spawned = engine::Delegate<void(PlayerVehicleHandler*)>;
  KeepWhileEnabled(PlayerVehicleHandler::onPlayerSpawned.Connect(Spawned::Bind<&GameplayHandler::OnPlayerSpawned>(this)));
  // The event is read only here, so it has to be set before the component is enabled.
  if (raceStartEvent)
    KeepWhileEnabled(raceStartEvent->Connect(engine::Delegate<void()>::Bind<&GameplayHandler::StartRace>(this)));
}

void GameplayHandler::StartRace() {
  gameStarted = true;
  if (PlayerVehicleHandler* p = player.Get(); p && !p->isDead)
    if (VehicleController* c = p->vehicleController.Get()) c->canControl = true;
}

}  // namespace racing
