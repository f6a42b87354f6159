/*
 * Awake picks the material once and the event handler tints it, so changing the mesh or index
 * afterwards has no effect until Awake runs again.
 */
#include "highway/car_tail_light_emissive_controller.h"

void CarTailLightEmissiveController::Awake() {
  mat = nullptr;
  const engine::Renderer* mesh = tailLightMesh.Get();
  if (!mesh || matIndex < 0 || matIndex >= static_cast<int>(mesh->sharedMaterials.size())) return;
  mat = mesh->sharedMaterials[static_cast<std::size_t>(matIndex)];
}

void CarTailLightEmissiveController::OnEnable() {
  KeepWhileEnabled(UIController::OnInputAction.Connect(
      UIController::inputAction::Bind<&CarTailLightEmissiveController::OnInputAction>(this)));
}

void CarTailLightEmissiveController::OnInputAction(Type type, float input) {
  // Every button type arrives here, so the rest are dropped; mat is null when Awake found none.
  if (type != Type::BRAKE || !mat) return;
  const float factor = input > 0 ? maxEmission : minEmission;
  mat->SetColor(kEmissionColor, brakeColor * factor);
}
