#pragma once
// First-run configuration: when created it initialises the encrypted preferences store, writes the
// economy and device-dependent defaults that other components read without a default of their
// own (each only when its key is absent), applies the default steering input once, and shows the
// FPS overlay in development builds only.
//
// Graphics defaults by the engine's tier number (0, 1, 2 = tiers 1 to 3):
//   tier 1            "QualityLevel" 2, "Bloom" 0
//   tiers 2 and 3     "QualityLevel" 3, "Bloom" 1
//   any other value   neither is written
// Steering input: "ControllerType" is set to 1 when it is absent or the marker
// "is_default_controller_switched" is; the marker is recorded at the same time, so the default is
// applied once and a later choice of the player survives the next creation.
// Every write is an int write (raising the int-change notification); nothing is saved here.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

class AutoConfiguration : public engine::Behaviour<AutoConfiguration> {
 public:
  engine::Ref<engine::GameObject> afps;  // the FPS counter overlay object

  void Awake() override;
  void VisitRefs(engine::RefVisitor& v) override { v(afps); }
};
