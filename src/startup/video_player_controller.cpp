/*
 * Start looks for the sibling video player first, so a missing one ends in a logged error before
 * any audio source is added.
 */
#include "startup/video_player_controller.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

void VideoPlayerController::Start() {
  vPlayer = GetComponent<media::VideoPlayer>();
  if (!vPlayer) {
    engine::Log::Error("VideoPlayerController: no video player on \"" + gameObject().name() + "\"");
    return;
  }
  aSource = gameObject().AddComponent<media::AudioSource>();
  aSource->volume = 0.45f;
  // Mode, track and target source are set before Play, so playback begins with its sound already
  // routed.
  vPlayer->audioOutputMode = media::VideoAudioOutputMode::AudioSource;
  vPlayer->EnableAudioTrack(0, true);
  vPlayer->SetTargetAudioSource(0, aSource.Get());
  vPlayer->Play();
  aSource->Play();
}
