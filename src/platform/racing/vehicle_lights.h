#pragma once
// The lamps of one car: its headlights follow the vehicle controller's low-beam switch, and its
// siren, mounted and flashing only when bought and mounted (the mod applier's flags, read each
// frame so the garage's toggle shows at once).
//
//   | lamp          | lit ("_EmissionColor")                 | dark            |
//   |---------------|----------------------------------------|-----------------|
//   | headLightMesh | headLightColor while lowBeamHeadLightsOn | black         |
//   | headLight     | the low beam's light, enabled while on | disabled        |
//   | sirenRed/Blue | in turn, every sirenFlashSeconds       | the other one   |
// sirenMount (the siren's object) is active exactly while the siren is bought and mounted.
// Each material is written only when its state changes; the materials are the renderers' shared
// ones (every copy of a car model shows the same lamps, as one car is shown at a time).
#include "platform/engine/component.h"
#include "platform/engine/light.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/sibling_cache.h"

namespace racing {

class ModApplier;
class VehicleController;

class VehicleLights : public engine::Behaviour<VehicleLights> {
 public:
  engine::Ref<engine::Renderer> headLightMesh;
  engine::Ref<engine::Light> headLight;
  engine::Ref<engine::GameObject> sirenMount;
  engine::Ref<engine::Renderer> sirenRed, sirenBlue;
  engine::Color headLightColor{1, 0.95f, 0.8f, 1};
  engine::Color sirenRedColor{1, 0.05f, 0.05f, 1};
  engine::Color sirenBlueColor{0.1f, 0.2f, 1, 1};
  float sirenFlashSeconds = 0.25f;

  void Update() override;
  void VisitRefs(engine::RefVisitor& v) override;

  bool HeadLightsLit() const { return headLit_ == 1; }
  bool SirenFlashing() const { return sirenOn_ == 1; }
  // 0 red lit, 1 blue lit, -1 siren dark.
  int SirenPhase() const { return sirenPhase_; }

 private:
  int headLit_ = -1, sirenOn_ = -1, sirenPhase_ = -2;  // -1/-2: not yet written
  float sirenTime_ = 0;
  engine::SiblingCache<VehicleController> controller_;  // read every frame
  engine::SiblingCache<ModApplier> mods_;
};

}  // namespace racing
