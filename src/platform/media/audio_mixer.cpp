/*
 * Keeps the per-group volumes and the list of enabled sources, which holds borrowed pointers. A
 * source must therefore leave the list before it is destroyed.
 */
#include "platform/media/audio_mixer.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace media {

void AudioMixer::SetGroupVolume(AudioGroup group, float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  (group == AudioGroup::Music ? musicVolume_ : soundVolume_) = volume;
}

void AudioMixer::Add(AudioSource& source) {
  // A source already listed is not added twice, so hosts walking the list meet it once.
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioMixer::Remove(AudioSource& source) {
  auto it = std::find(sources_.begin(), sources_.end(), &source);
  if (it != sources_.end()) sources_.erase(it);  // keeps the order sources were enabled in
}

void AudioSource::OnEnable() { engine().Extension<AudioMixer>().Add(*this); }

void AudioSource::OnDisable() {
  playing_ = false;
  engine().Extension<AudioMixer>().Remove(*this);
}

}  // namespace media
