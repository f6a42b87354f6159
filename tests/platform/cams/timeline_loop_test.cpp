// A looping timeline (the garage's cutscene) starts each lap from where the last one ran over.
#include <gtest/gtest.h>

#include "platform/cams/timeline_director.h"
#include "platform/engine/engine.h"

namespace {

TEST(TimelineDirectorLoopTest, ALoopingTimelineStartsAgainFromTheRemainderAndKeepsPlaying) {
  engine::Engine e;
  auto& shot = e.CreateObject("shot").AddComponent<cams::VirtualCamera>();
  engine::GameObject& rig = e.CreateObject("rig");
  auto& director = e.CreateObject("director").AddComponent<cams::TimelineDirector>();
  director.duration = 2;
  director.extrapolationMode = cams::DirectorWrapMode::Loop;
  director.shots = {{&shot, 0, 1, 20}};
  director.SetMoves({{&rig, 0, 2, {0, 0, 0}, {0, 0, 100}}});
  director.Play();

  e.Tick(1.5f);
  EXPECT_EQ(shot.Priority(), 0) << "off its clip";
  e.Tick(1.0f);
  EXPECT_EQ(director.state(), cams::PlayState::Playing);
  EXPECT_NEAR(director.time(), 0.5f, 1e-5f);
  EXPECT_EQ(shot.Priority(), 20) << "on its clip again in the second lap";
  EXPECT_NEAR(rig.transform().position().z, 25, 1e-3f);

  e.Tick(4.75f);  // a frame longer than two laps
  EXPECT_NEAR(director.time(), 1.25f, 1e-5f);
  EXPECT_NEAR(rig.transform().position().z, 62.5f, 1e-3f);
  EXPECT_EQ(director.state(), cams::PlayState::Playing);
}

}  // namespace
