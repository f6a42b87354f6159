/*
 * Flips a stored switch on a click and applies it to the button and the ambient-occlusion
 * settings, through the same Check that Start runs once the references and the default are in
 * place.
 */
#include "graphics/image_effects_ssao.h"

#include "graphics/stored_switch.h"
#include "platform/engine/game_object.h"
#include "platform/store/prefs.h"
#include "settings/prefs_encrypted_keys.h"

namespace {
const std::string& SsaoKey() { return PrefsEncryptedKeys::_SSAO; }
}  // namespace

void ImageEffects_SSAO::Start() {
  if (post::PostProcessVolume* volume = postProcess.Get(); volume && volume->profile()) {
    if (volume->profile()->TryGetSettings(ao)) aoProfile_ = volume->sharedProfile;
  }
  sprite = gameObject().GetComponent<ui::Button>();
  if (!store::Prefs::HasKey(SsaoKey())) store::Prefs::SetInt(SsaoKey(), 0);
  Check();
}

void ImageEffects_SSAO::OnClick() {
  FlipStoredSwitch(SsaoKey());
  Check();
}

void ImageEffects_SSAO::Check() {
  const int stored = ShowStoredSwitch(SsaoKey(), sprite.Get(), enabledColor, disabledColor);
  if (ao != nullptr) {
    // Two exact tests, not a plain on/off, so a stored 2 leaves the flag alone.
    if (stored == 0) ao->active = false;
    if (stored == 1) ao->active = true;
  }
}
