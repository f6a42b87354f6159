#pragma once
// The racing template's handle on the player car, on the spawned car's root object: its camera
// anchors and its vehicle controller, and the template's two static events, each carrying the
// handler of the car concerned:
//   onPlayerSpawned  raised by PlayerCarSpawner once the car stands at the spawn point
//   onPlayerDied     raised by Kill (a crash; the console's kill command), once per car
// Handlers run synchronously on the main thread.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/racing/vehicle_controller.h"

namespace racing {

class PlayerVehicleHandler : public engine::Behaviour<PlayerVehicleHandler> {
  static inline engine::Event<PlayerVehicleHandler*> playerSpawned_;
  static inline engine::Event<PlayerVehicleHandler*> playerDied_;

 public:
  static inline engine::EventSink<PlayerVehicleHandler*> onPlayerSpawned{playerSpawned_};
  static inline engine::EventSink<PlayerVehicleHandler*> onPlayerDied{playerDied_};

  engine::Ref<engine::GameObject> tpsCameraAnchor;  // third-person chase camera aims here
  engine::Ref<engine::GameObject> fpsCameraAnchor;  // cockpit camera sits here
  engine::Ref<VehicleController> vehicleController;
  bool isDead = false;

  engine::Transform* TpsCameraAnchor() const { return tpsCameraAnchor ? &tpsCameraAnchor->transform() : nullptr; }
  engine::Transform* FpsCameraAnchor() const { return fpsCameraAnchor ? &fpsCameraAnchor->transform() : nullptr; }

  // The car dies: control and engine off, onPlayerDied raised. A dead car does nothing more.
  void Kill();

  void VisitRefs(engine::RefVisitor& v) override {
    v(tpsCameraAnchor);
    v(fpsCameraAnchor);
    v(vehicleController);
  }

 private:
  friend class PlayerCarSpawner;
  void RaiseSpawned() { playerSpawned_.Raise(this); }
};

}  // namespace racing
