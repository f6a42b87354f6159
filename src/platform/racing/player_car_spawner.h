#pragma once
// The racing template's spawner of the highway: on its first frame (Start, so every scene
// component has subscribed by then) it copies the stored car ("SelectedPlayerCarIndex"; an index
// outside the catalogue falls back to car 0, as in the garage) to the spawn point, control off,
// gives the copy a PlayerVehicleHandler with its camera anchors ("tpsCameraAnchor" and
// "fpsCameraAnchor", children of the car; made at the default offsets when the car has none) and
// raises onPlayerSpawned. The copy's low-beam headlights start as headLightsOn says (the night
// highway switches them on; the HEADLIGHT button turns them over). Without a spawn point the car stands at the spawner. With an empty
// catalogue nothing spawns (logged at error level).
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/racing/player_vehicle_handler.h"

namespace racing {

class PlayerCarSpawner : public engine::Behaviour<PlayerCarSpawner> {
 public:
  engine::Ref<engine::GameObject> spawnPoint;
  engine::Vector3 tpsAnchorOffset{0, 1.6f, 0};
  engine::Vector3 fpsAnchorOffset{-0.35f, 1.15f, 0.1f};
  bool headLightsOn = false;

  PlayerVehicleHandler* Spawned() const { return spawned_.Get(); }

  void Start() override;
  void VisitRefs(engine::RefVisitor& v) override { v(spawnPoint); }

 private:
  engine::Ref<PlayerVehicleHandler> spawned_;
};

}  // namespace racing
