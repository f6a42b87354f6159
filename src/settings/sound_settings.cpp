/*
 * Keeps two volumes in step between the preferences store and the audio mixer. The mixer holds the
 * working value: waking fills it from the store, a step reads it back and writes the result to
 * both, and the labels are drawn from it.
 */
#include "settings/sound_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/media/audio_mixer.h"
#include "platform/store/prefs.h"

namespace {

const std::string& KeyOf(media::AudioGroup group) {
  return group == media::AudioGroup::Music ? PrefsEncryptedKeys::_MUSIC_VOLUME : PrefsEncryptedKeys::_SOUND_VOLUME;
}

std::string Percent(const char* name, float volume) {
  return std::string(name) + " " + std::to_string(static_cast<int>(std::lround(volume * 100))) + "%";
}

}  // namespace

void SoundSettings::Awake() {
  auto& mixer = engine().Extension<media::AudioMixer>();
  for (media::AudioGroup group : {media::AudioGroup::Sound, media::AudioGroup::Music}) {
    const float stored = store::Prefs::GetFloat(KeyOf(group), 1);
    // A NaN or infinite stored value becomes full volume; finite ones go on as read.
    mixer.SetGroupVolume(group, std::isfinite(stored) ? stored : 1);
  }
  Show();
}

void SoundSettings::Step(media::AudioGroup group, int tenths) {
  auto& mixer = engine().Extension<media::AudioMixer>();
  // Rounding to tenths before stepping stops float error from building up: 0.84 counts as 8, so
  // one step up gives 0.9.
  const float now = std::round(mixer.GroupVolume(group) * 10);
  const float next = std::clamp(now + static_cast<float>(tenths), 0.0f, 10.0f) / 10;
  mixer.SetGroupVolume(group, next);
  store::Prefs::SetFloat(KeyOf(group), next);
  Show();
}

void SoundSettings::Show() {
  const auto& mixer = engine().Extension<media::AudioMixer>();
  if (ui::Text* t = soundVolumeText.Get()) t->text = Percent("SOUND", mixer.GroupVolume(media::AudioGroup::Sound));
  if (ui::Text* t = musicVolumeText.Get()) t->text = Percent("MUSIC", mixer.GroupVolume(media::AudioGroup::Music));
}
