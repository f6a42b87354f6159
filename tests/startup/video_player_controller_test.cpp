/*
 * Checks a component that, on its first frame, adds an audio source beside a video player, routes
 * the player's sound through it and starts playback.
 */
#include "startup/video_player_controller.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

TEST(VideoPlayerController, PlaysTheVideoThroughANewAudioSource) {
  engine::Engine e;
  engine::GameObject& o = e.CreateObject("SplashVideo");
  auto& player = o.AddComponent<media::VideoPlayer>();
  auto& controller = o.AddComponent<VideoPlayerController>();
  // Adding the component does not start the video. The set-up happens in the Tick below.
  EXPECT_FALSE(player.isPlaying());
  e.Tick(1.0f / 60.0f);

  auto sources = o.GetComponents<media::AudioSource>();
  ASSERT_EQ(sources.size(), 1u);
  media::AudioSource& source = *sources[0];
  EXPECT_EQ(source.volume, 0.45f);
  EXPECT_EQ(player.audioOutputMode, media::VideoAudioOutputMode::AudioSource);
  EXPECT_TRUE(player.IsAudioTrackEnabled(0));
  // Routing takes three settings together: the output mode, the enabled track 0 and that track's
  // target source.
  EXPECT_EQ(player.GetTargetAudioSource(0), &source);
  EXPECT_TRUE(player.isPlaying());
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(controller.vPlayer.Get(), &player);
  EXPECT_EQ(controller.aSource.Get(), &source);
}

// With no player on the object the component must get through its first frame without leaving an
// unused audio source behind.
TEST(VideoPlayerController, WithoutAPlayerAddsNothing) {
  engine::Engine e;
  engine::GameObject& o = e.CreateObject("NoVideo");
  o.AddComponent<VideoPlayerController>();
  e.Tick(1.0f / 60.0f);
  EXPECT_TRUE(o.GetComponents<media::AudioSource>().empty());
}

}  // namespace
