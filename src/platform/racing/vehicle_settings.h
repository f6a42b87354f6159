#pragma once
// The vehicle-physics package's settings asset, one per engine: how fast a touch button's value
// rises while held (buttonSensitivity) and falls once released (buttonGravity), in input units per
// second. The package's defaults are 3 and 5; a scene may author others.
#include "platform/engine/engine.h"

namespace racing {

class VehicleSettings {
 public:
  explicit VehicleSettings(engine::Engine&) {}
  VehicleSettings(const VehicleSettings&) = delete;
  VehicleSettings& operator=(const VehicleSettings&) = delete;

  // The settings of the current engine; null with no engine.
  static VehicleSettings* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    return e ? &e->Extension<VehicleSettings>() : nullptr;
  }

  float buttonSensitivity = 3;
  float buttonGravity = 5;
};

}  // namespace racing
