#pragma once
// Plays the engine's audio sources on the window's voices: called once per frame after the tick,
// it gives each playing source a voice, and sets every voice's gain (audio_gain.h, the listener
// being the main camera), pitch and pause hold from its source.
//
//   | source                                   | voice                                      |
//   |------------------------------------------|--------------------------------------------|
//   | playing, no voice yet                    | a free voice starts its clip               |
//   | Play() again (playCount rose)             | the clip starts again on the same voice    |
//   | one-shot played out on its voice          | source.Finished(); the voice is freed      |
//   | stopped, disabled or destroyed           | the voice stops and is freed               |
//   | clip unknown, or every voice busy        | stays silent (one log line per clip name)  |
// A source with no clip plays the sound track of the video routed to it on its object (the
// splash video). Sources are heard in the order they were enabled when voices run out.
// No allocation once every clip name has been seen (the log line is the exception).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/window/voice_mixer.h"
#include "content/sound_clips.h"

namespace engine {
class Engine;
}
namespace media {
class AudioSource;
}

namespace app::window {

class SoundPlayer {
 public:
  // Both must outlive the player.
  SoundPlayer(VoiceMixer& mixer, const std::vector<content::SoundClip>& clips);
  ~SoundPlayer();  // stops every voice

  void Update(engine::Engine& e);

 private:
  struct Slot {
    const media::AudioSource* source = nullptr;  // null: free
    std::uint64_t playCount = 0;
    std::uint32_t take = 0;
    bool seen = false;  // its source is still among the mixer's sources this frame
  };

  int VoiceOf(const media::AudioSource& source) const;
  int FreeVoice() const;
  void Start(int voice, media::AudioSource& source);
  const content::SoundClip* ClipFor(const media::AudioSource& source);

  VoiceMixer& mixer_;
  const std::vector<content::SoundClip>& clips_;
  std::array<Slot, VoiceMixer::kVoices> slots_{};
  std::vector<std::string> unknownClips_;  // named once in the log
};

}  // namespace app::window
