/*
 * Turns flags of two sibling components into lamp state once per frame. Update works out the
 * wanted headlight, siren and flash states, compares each with the last one written, and touches
 * renderers, light and mount only on a difference. The starting values match no computed state, so
 * the first Update writes everything.
 */
#include "platform/racing/vehicle_lights.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/vehicle_controller.h"

namespace racing {

namespace {

const std::string kEmissionColor = "_EmissionColor";

void Light(const engine::Ref<engine::Renderer>& lamp, engine::Color c) {
  if (const engine::Renderer* r = lamp.Get())
    if (engine::Material* m = r->sharedMaterial()) m->SetColor(kEmissionColor, c);
}

}  // namespace

void VehicleLights::Update() {
  const auto* controller = controller_.Get(*this);
  const int head = controller && controller->lowBeamHeadLightsOn ? 1 : 0;
  if (head != headLit_) {
    headLit_ = head;
    Light(headLightMesh, head ? headLightColor : engine::Color::Black());
    if (engine::Light* beam = headLight.Get()) beam->SetEnabled(head == 1);
  }

  const auto* mods = mods_.Get(*this);
  const int siren = mods && mods->sirenBought && mods->sirenAttached ? 1 : 0;
  if (siren != sirenOn_) {
    sirenOn_ = siren;
    sirenTime_ = 0;
    if (engine::GameObject* mount = sirenMount.Get()) mount->SetActive(siren == 1);
  }
  int phase = -1;
  if (siren) {
    // Keeps the fmod divisor above zero; dividing by zero would make sirenTime_ NaN and hold phase
    // at 1.
    const float flash = std::max(0.01f, sirenFlashSeconds);
    // With 0.25 s flashes the cycle is 0.5 s: 0.48 + 0.04 wraps to 0.02, so red lights again.
    sirenTime_ = std::fmod(sirenTime_ + engine().time().deltaTime, 2 * flash);
    phase = sirenTime_ < flash ? 0 : 1;
  }
  if (phase != sirenPhase_) {
    sirenPhase_ = phase;
    Light(sirenRed, phase == 0 ? sirenRedColor : engine::Color::Black());
    Light(sirenBlue, phase == 1 ? sirenBlueColor : engine::Color::Black());
  }
}

void VehicleLights::VisitRefs(engine::RefVisitor& v) {
  v(headLightMesh);
  v(headLight);
  v(sirenMount);
  v(sirenRed);
  v(sirenBlue);
}

}  // namespace racing
