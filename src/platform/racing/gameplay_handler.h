#pragma once
// The racing template's race state on the highway. The race starts when raceStartEvent is raised
// (the scene wires the intro's completion event here): the player car's vehicle controller gets
// control and gameStarted is set. The player car is the one last announced by onPlayerSpawned;
// a start before any spawn only marks the game started. Both subscriptions last while enabled.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/racing/player_vehicle_handler.h"

namespace racing {

class GameplayHandler : public engine::Behaviour<GameplayHandler> {
 public:
  // The event that starts the race; not owned, static in practice. Null: the race never starts.
  const engine::EventSink<>* raceStartEvent = nullptr;
  bool gameStarted = false;
  engine::Ref<PlayerVehicleHandler> player;

  void OnEnable() override;
  void StartRace();
  void VisitRefs(engine::RefVisitor& v) override { v(player); }

 private:
  void OnPlayerSpawned(PlayerVehicleHandler* spawned) { player = spawned; }
};

}  // namespace racing
