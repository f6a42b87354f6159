/*
 * Polls the controller's flag instead of listening for an event; the light is written only when
 * its state differs, the material on every call.
 */
#include "highway/car_headlights.h"

#include "platform/engine/game_object.h"
#include "platform/racing/vehicle_controller.h"

void CarHeadlights::LateUpdate() {
  const auto* controller = GetComponent<racing::VehicleController>();
  if (!controller) return;
  const bool on = controller->lowBeamHeadLightsOn;
  if (engine::Light* light = headLight.Get(); light && light->enabled() != on) light->SetEnabled(on);
  if (headLampMaterial) headLampMaterial->SetColor("_EmissionColor", on ? onEmission : offEmission);
}
