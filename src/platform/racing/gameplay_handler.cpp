#include "platform/racing/gameplay_handler.h"

namespace racing {

void GameplayHandler::OnEnable() {
  using Spawned = engine::Delegate<void(PlayerVehicleHandler*)>;
  KeepWhileEnabled(PlayerVehicleHandler::onPlayerSpawned.Connect(Spawned::Bind(this, &GameplayHandler::OnPlayerSpawned)));
  if (raceStartEvent)
    KeepWhileEnabled(raceStartEvent->Connect(engine::Delegate<void()>::Bind(this, &GameplayHandler::StartRace)));
}

void GameplayHandler::StartRace() {
  gameStarted = true;
  if (PlayerVehicleHandler* p = player.Get(); p && !p->isDead)
    if (VehicleController* c = p->vehicleController.Get()) c->canControl = true;
}

}  // namespace racing
