#pragma once
// Stand-in for the engine's video player: a named clip, its audio routing and whether it plays.
// Audio tracks are numbered from 0; routing a track to an audio source only takes effect with the
// AudioSource output mode, as with the real player.
#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/media/audio_source.h"

namespace media {

enum class VideoAudioOutputMode { None, AudioSource, Direct };

class VideoPlayer : public engine::Behaviour<VideoPlayer> {
 public:
  std::string clip;  // name of the video clip
  bool isLooping = false;
  VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;

  void EnableAudioTrack(std::uint16_t track, bool enabled) { tracks_[track].enabled = enabled; }
  bool IsAudioTrackEnabled(std::uint16_t track) const;
  void SetTargetAudioSource(std::uint16_t track, AudioSource* source) { tracks_[track].target = source; }
  AudioSource* GetTargetAudioSource(std::uint16_t track) const;

  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

  void OnDisable() override { playing_ = false; }
  void VisitRefs(engine::RefVisitor& v) override {
    for (auto& [track, state] : tracks_) v(state.target);
  }

 private:
  struct Track {
    bool enabled = false;
    engine::Ref<AudioSource> target;
  };
  std::map<std::uint16_t, Track> tracks_;
  bool playing_ = false;
};

inline bool VideoPlayer::IsAudioTrackEnabled(std::uint16_t track) const {
  auto it = tracks_.find(track);
  return it != tracks_.end() && it->second.enabled;
}

inline AudioSource* VideoPlayer::GetTargetAudioSource(std::uint16_t track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : it->second.target.Get();
}

}  // namespace media
