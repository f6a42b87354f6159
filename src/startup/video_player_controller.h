#pragma once
// Plays the video of its object with sound: when started it adds an audio source (volume 0.45),
// routes the player's audio track 0 to it and starts both. Does nothing without a video player.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/media/audio_source.h"
#include "platform/media/video_player.h"

class VideoPlayerController : public engine::Behaviour<VideoPlayerController> {
 public:
  engine::Ref<media::VideoPlayer> vPlayer;
  engine::Ref<media::AudioSource> aSource;

  void Start() override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(vPlayer);
    v(aSource);
  }
};
