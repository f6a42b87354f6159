#pragma once
// A car's headlights follow its VehicleController's low beam (which the HEADLIGHT button switches):
// each LateUpdate the spot light `headLight` is enabled while the beam is on, and the head-lamp
// material's "_EmissionColor" is onEmission while on, offEmission while off. The material is shared
// (a car template's copies glow together, as the tail lights do). Without a controller on the same
// object the lights stay as the scene made them.
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/light.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/renderer.h"

class CarHeadlights : public engine::Behaviour<CarHeadlights> {
 public:
  engine::Ref<engine::Light> headLight;
  std::shared_ptr<engine::Material> headLampMaterial;
  engine::Color onEmission{4, 4, 3.6f, 1};
  engine::Color offEmission{0.6f, 0.6f, 0.55f, 1};

  void LateUpdate() override;
  void VisitRefs(engine::RefVisitor& v) override { v(headLight); }
};
