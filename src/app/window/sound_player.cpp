/*
 * Keeps one slot per mixer voice, the slot's index being the voice number; a slot with a source
 * means the voice is taken. Update walks the engine's sources, asking VoiceOf for the voice a
 * source already holds and FreeVoice for one it still needs. Start then finds the clip through
 * ClipFor and fills the slot, whose play count and take let later frames tell a restart from a
 * natural end.
 */
#include "app/window/sound_player.h"

#include <algorithm>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/media/audio_gain.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/audio_source.h"
#include "platform/media/video_player.h"

namespace app::window {

SoundPlayer::SoundPlayer(VoiceMixer& mixer, const std::vector<content::SoundClip>& clips)
    : mixer_(mixer), clips_(clips) {
  unknownClips_.reserve(8);
}

SoundPlayer::~SoundPlayer() {
  for (int v = 0; v < VoiceMixer::kVoices; ++v)
    if (slots_[static_cast<std::size_t>(v)].source) mixer_.Stop(v);
}

int SoundPlayer::VoiceOf(const media::AudioSource& source) const {
  for (int v = 0; v < VoiceMixer::kVoices; ++v)
    if (slots_[static_cast<std::size_t>(v)].source == &source) return v;
  return -1;
}

int SoundPlayer::FreeVoice() const {
  for (int v = 0; v < VoiceMixer::kVoices; ++v)
    if (!slots_[static_cast<std::size_t>(v)].source) return v;
  return -1;
}

// A playing source whose clip is unknown never keeps a slot, so it can come back here frame after
// frame; unknownClips_ is what stops the log line repeating.
const content::SoundClip* SoundPlayer::ClipFor(const media::AudioSource& source) {
  const std::string& name = media::ClipHeard(source);
  if (name.empty()) return nullptr;
  for (const content::SoundClip& clip : clips_)
    if (clip.name == name) return &clip;
  if (std::find(unknownClips_.begin(), unknownClips_.end(), name) == unknownClips_.end()) {
    unknownClips_.push_back(name);
    engine::Log::Error("sound: no clip named \"" + name + "\" (" + source.gameObject().name() + ")");
  }
  return nullptr;
}

// Serves both a fresh voice and a restart. Without a clip it stops whatever the slot was playing
// and empties it, so callers can test slot.source to see whether anything started.
void SoundPlayer::Start(int voice, media::AudioSource& source) {
  Slot& slot = slots_[static_cast<std::size_t>(voice)];
  const content::SoundClip* clip = ClipFor(source);
  if (!clip) {
    if (slot.source) mixer_.Stop(voice);
    slot = {};
    return;
  }
  slot.source = &source;
  slot.playCount = source.playCount();
  // A clip that is not made to loop still repeats when the source asks.
  slot.take = mixer_.Start(voice, clip->samples.data(), clip->samples.size(), source.loop);
}

void SoundPlayer::Update(engine::Engine& e) {
  auto& audio = e.Extension<media::AudioMixer>();
  const media::Listener listener{e.app().audioListenerVolume, e.app().audioListenerPause};
  const engine::Camera* camera = engine::Camera::Main(e);
  const engine::Vector3 ear = camera ? camera->transform().position() : engine::Vector3::Zero();
  for (Slot& slot : slots_) slot.seen = false;

  for (media::AudioSource* source : audio.sources()) {
    int voice = VoiceOf(*source);
    if (voice >= 0) {
      Slot& slot = slots_[static_cast<std::size_t>(voice)];
      slot.seen = true;
      // The play count must still match: if Play() was called again as the old take ran out, the
      // source is not told it finished and the restart below handles it.
      if (slot.take != 0 && mixer_.Finished(voice, slot.take) && slot.playCount == source->playCount()) {
        source->Finished();
        slot = {};
        continue;
      }
      if (!source->isPlaying()) {
        mixer_.Stop(voice);
        slot = {};
        continue;
      }
      if (slot.playCount != source->playCount()) Start(voice, *source);
    } else {
      if (!source->isPlaying()) continue;
      voice = FreeVoice();
      if (voice < 0) continue;
      Start(voice, *source);
      // The clip was unknown, so the voice is still free for the next source in the list.
      if (!slots_[static_cast<std::size_t>(voice)].source) continue;
      // Without this mark the last loop would stop the voice in the very frame it started.
      slots_[static_cast<std::size_t>(voice)].seen = true;
    }
    const float distance = (source->transform().position() - ear).Magnitude();
    mixer_.SetGain(voice, media::AudibleGain(*source, distance, listener, audio));
    mixer_.SetPitch(voice, source->pitch);
    mixer_.SetHeld(voice, media::HeldByPause(*source, listener));
  }
  // Sources disabled or destroyed since the last frame have left the mixer's list.
  for (int v = 0; v < VoiceMixer::kVoices; ++v) {
    Slot& slot = slots_[static_cast<std::size_t>(v)];
    if (slot.source && !slot.seen) {
      mixer_.Stop(v);
      slot = {};
    }
  }
}

}  // namespace app::window
