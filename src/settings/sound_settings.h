#pragma once
// The player's two volumes: sound (everything but the menu music) and music, kept in
// "SoundVolume" and "MusicVolume" (floats 0..1, 1 when absent) and applied to the engine's audio
// mixer. One sits in the splash scene with no labels, so the stored volumes hold from the first
// sound; the one in the menu's options also steps them and shows them.
//
//   | operation        | stored and applied                   | label                |
//   |------------------|--------------------------------------|----------------------|
//   | created          | stored values (out of range: clamped) | "SOUND 80%" …        |
//   | SoundVolumeUp    | sound + 0.1, at most 1               | soundVolumeText      |
//   | SoundVolumeDown  | sound − 0.1, at least 0 (0 is silent) | soundVolumeText      |
//   | MusicVolumeUp/Down | the same for music                 | musicVolumeText      |
// Steps land on whole tenths, so ten presses always reach either end exactly.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/media/audio_source.h"
#include "platform/ui/widgets.h"
#include "settings/prefs_encrypted_keys.h"

class SoundSettings : public engine::Behaviour<SoundSettings> {
 public:
  engine::Ref<ui::Text> soundVolumeText, musicVolumeText;  // optional

  void SoundVolumeUp() { Step(media::AudioGroup::Sound, 1); }
  void SoundVolumeDown() { Step(media::AudioGroup::Sound, -1); }
  void MusicVolumeUp() { Step(media::AudioGroup::Music, 1); }
  void MusicVolumeDown() { Step(media::AudioGroup::Music, -1); }

  void Awake() override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(soundVolumeText);
    v(musicVolumeText);
  }

 private:
  void Step(media::AudioGroup group, int tenths);
  void Show();
};
