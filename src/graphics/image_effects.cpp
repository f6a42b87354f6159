/*
 * Keeps two on/off choices in the store and carries them to the buttons and the profile's
 * settings. Start finds the settings once, and a click flips its stored value. Both end in Check,
 * which applies both choices from the store, so a click on one also refreshes the other.
 */
#include "graphics/image_effects.h"

#include <string>

#include "graphics/button_colour.h"
#include "platform/store/prefs.h"
#include "settings/prefs_encrypted_keys.h"

namespace {

bool IsOn(const std::string& key) { return store::Prefs::GetInt(key) == 1; }

// Whatever is not 1 counts as off: a stored 5 becomes 1, and the next flip makes it 0.
void Flip(const std::string& key) { store::Prefs::SetInt(key, IsOn(key) ? 0 : 1); }

void Show(ui::Button* button, post::PostProcessEffectSettings* settings, bool on, engine::Color enabled,
          engine::Color disabled) {
  ColourButton(button, on ? enabled : disabled);
  // Null when the volume, its profile or the effect's settings were not found in Start.
  if (settings != nullptr) settings->active = on;
}

}  // namespace

void ImageEffects::Start() {
  if (post::PostProcessVolume* volume = postProcess.Get(); volume && volume->profile()) {
    profile_ = volume->sharedProfile;
    bloom_ = profile_->GetSetting<Bloom>();
    motionBlur_ = profile_->GetSetting<MotionBlur>();
  }
  if (!store::Prefs::HasKey(PrefsEncryptedKeys::_MOTION_BLUR)) store::Prefs::SetInt(PrefsEncryptedKeys::_MOTION_BLUR, 0);
  Check();
}

void ImageEffects::BloomOnClick() {
  Flip(PrefsEncryptedKeys::_BLOOM);
  Check();
}

void ImageEffects::MotionBlurOnClick() {
  Flip(PrefsEncryptedKeys::_MOTION_BLUR);
  Check();
}

void ImageEffects::Check() {
  Show(bloomButton.Get(), bloom_, IsOn(PrefsEncryptedKeys::_BLOOM), enabledColor, disabledColor);
  Show(motionBlurButton.Get(), motionBlur_, IsOn(PrefsEncryptedKeys::_MOTION_BLUR), enabledColor, disabledColor);
}
