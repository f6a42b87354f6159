#pragma once
// A car's brake lights: on every BRAKE event of the touch buttons it sets the tail-light
// material's "_EmissionColor" to brakeColor × maxEmission while the brake value is above 0, and ×
// minEmission at exactly 0. The material is the renderer's shared material number matIndex, taken
// when the component is created, so every renderer sharing it glows with it. Without a
// tailLightMesh, or with matIndex outside its materials, there is no material and events change
// nothing. Nothing restores the emission when the component is disabled.
#include <memory>

#include "highway/ui_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/renderer.h"

class CarTailLightEmissiveController : public engine::Behaviour<CarTailLightEmissiveController> {
 public:
  static inline const std::string kEmissionColor = "_EmissionColor";

  engine::Ref<engine::Renderer> tailLightMesh;
  int matIndex = 0;
  float minEmission = 1;
  float maxEmission = 5;
  engine::Color brakeColor{1, 0, 0, 1};
  std::shared_ptr<engine::Material> mat;
  float emissionValue = 0;  // declared by the original design; unused
  float inputValue = 0;     // declared by the original design; unused

  void Awake() override;
  void OnEnable() override;
  void VisitRefs(engine::RefVisitor& v) override { v(tailLightMesh); }

 private:
  void OnInputAction(Type type, float input);
};
