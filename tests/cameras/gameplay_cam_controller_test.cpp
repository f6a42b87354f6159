/*
 * Checks how the gameplay camera controller ends the intro, aims the cameras at the spawned car,
 * and changes which camera is live. The tests build a CamRig, step it frame by frame and read the
 * results off the cameras, the director and the log. The car exists only after a frame has run, so
 * tests that need it call Frame() before Player(). The intro length given to Build() picks the
 * situation: 0 for an intro over at once, 100 for one that outlasts the test.
 */
#include "cameras/gameplay_cam_controller.h"

#include <gtest/gtest.h>

#include "cameras/cam_rig.h"
#include "platform/engine/log.h"

namespace {

using camtest::CamRig;
using camtest::kFrame;

// Counts the intro-complete events. The event is a static member of the controller, shared by
// every rig in the program, so the connection is handed to KeepWhileEnabled rather than left open
// after the counter is gone.
struct CompletionCounter : engine::Behaviour<CompletionCounter> {
  int heard = 0;
  void OnEnable() override {
    KeepWhileEnabled(GameplayCamController::onCompleteIntroGamplayCutScene.Connect(
        GameplayCamController::introGamplayCutScene::Bind(this, &CompletionCounter::Heard)));
  }
  void Heard() { ++heard; }
};


TEST(GameplayCamControllerTest, ADirectorNotPlayingOnTheFirstFrameCompletesTheIntroThenAndNeverAgain) {
  engine::LogCapture log;
  CamRig rig;
  rig.Build(0);
  auto& counter = rig.e.CreateObject("hud").AddComponent<CompletionCounter>();
  rig.Frame();
  EXPECT_EQ(counter.heard, 1);
  EXPECT_EQ(log.Count("cutscene complete"), 1u);
  EXPECT_FALSE(rig.director->gameObject().activeSelf());
  ASSERT_NE(rig.Player(), nullptr);
  EXPECT_EQ(rig.Player()->vehicleController->currentGear, 0);
  // Switching the director on and off again gives the controller a second stop it could mistake
  // for the end of the intro; the 30 frames after it leave time for a late event to show.
  rig.director->gameObject().SetActive(true);
  rig.director->gameObject().SetActive(false);
  for (int i = 0; i < 30; ++i) rig.Frame();
  EXPECT_EQ(counter.heard, 1);
  EXPECT_EQ(log.Count("cutscene complete"), 1u);
}

TEST(GameplayCamControllerTest, TheIntroCompletesOnTheFirstFrameTheDirectorStopsPlaying) {
  CamRig rig;
  rig.Build(1);
  auto& counter = rig.e.CreateObject("hud").AddComponent<CompletionCounter>();
  rig.Frame();
  EXPECT_EQ(rig.director->state(), cams::PlayState::Playing) << "told to play when created";
  int frames = 1;
  // The frame above is already counted, so 61 means 60 more were needed. The limit of 200 turns an
  // intro that does not end into a failed check instead of a hang.
  while (counter.heard == 0 && frames < 200) {
    rig.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 61) << "one second of 60 Hz frames, completed in the frame it stopped";
  EXPECT_EQ(counter.heard, 1);
}

TEST(GameplayCamControllerTest, TheBottomCameraNoiseRisesAsTheCarClosesInWithinFiftyUnits) {
  CamRig rig;
  rig.Build(100);
  rig.Frame();
  racing::PlayerVehicleHandler* player = rig.Player();
  ASSERT_NE(player, nullptr);
  struct Case {
    float distance;
    float gain;
  };
  rig.noise->frequencyGain = 0.7f;
  // The cases share one rig and their order matters. Within 50 units the expected gain is (50 -
  // distance) / 25, so 25 gives 1 and 0 gives 2. Beyond that the last value stays: the first 60
  // keeps the 0.7 set above, the second keeps the 1 left by the case before it.
  for (Case c : {Case{60, 0.7f}, Case{50, 0}, Case{25, 1}, Case{60, 1}, Case{0, 2}}) {
    SCOPED_TRACE(c.distance);
    player->transform().SetPosition(rig.bottom->transform().position() - engine::Vector3{0, 0, c.distance});
    rig.Frame();
    EXPECT_FLOAT_EQ(rig.noise->frequencyGain, c.gain);
  }
  EXPECT_EQ(rig.noise->amplitudeGain, 1) << "the amplitude is never touched";
}

TEST(GameplayCamControllerTest, TheSpawnAimsEveryCameraAndCarriesTheOrbitPathWithTheCar) {
  CamRig rig;
  rig.Build(100);
  rig.Frame();
  racing::PlayerVehicleHandler* player = rig.Player();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(rig.tps->Follow(), player->TpsCameraAnchor());
  EXPECT_EQ(rig.tps->LookAt(), player->TpsCameraAnchor());
  EXPECT_EQ(rig.com->Follow(), player->FpsCameraAnchor());
  EXPECT_EQ(rig.orbit->LookAt(), &player->transform());
  EXPECT_EQ(rig.bottom->LookAt(), &player->transform());
  EXPECT_EQ(rig.bottom->Follow(), nullptr) << "the bottom camera's follow target is left alone";
  EXPECT_EQ(rig.top->LookAt(), nullptr) << "the top camera is aimed by a routine, a frame later";
  rig.Frame();
  EXPECT_EQ(rig.top->LookAt(), &player->transform());
  EXPECT_EQ(rig.top->Follow(), nullptr);
  EXPECT_EQ(rig.path->transform().parent(), &player->transform());
  EXPECT_EQ(rig.path->transform().position().y, 3);
  EXPECT_EQ(rig.dolly->path.Get(), rig.path);
  // Offsets from the car are compared, not positions: they stay equal only if the path travelled
  // the same 500 units.
  const engine::Vector3 before = rig.path->transform().position() - player->transform().position();
  player->transform().SetPosition(player->transform().position() + engine::Vector3{0, 0, 500});
  const engine::Vector3 after = rig.path->transform().position() - player->transform().position();
  EXPECT_NEAR(after.z, before.z, 1e-3f) << "the path moves with the car";
}

TEST(GameplayCamControllerTest, SwitchCamTogglesThePlayerCamerasAndLeavesTheOrbitAlone) {
  CamRig rig;
  rig.Build(0);
  rig.Frame();
  // The live player camera has priority 11 and the waiting one 10; a switch swaps the two values.
  EXPECT_EQ(rig.tps->Priority(), 11);
  EXPECT_EQ(rig.com->Priority(), 10);
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), rig.tps);
  rig.controller->SwitchCam();
  EXPECT_EQ(rig.controller->camType, CamType::FirstPersonCam);
  rig.Frame();
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), rig.com);
  rig.controller->SwitchCam();
  EXPECT_EQ(rig.controller->camType, CamType::ThirdPersonCam);
  EXPECT_EQ(rig.tps->Priority(), 11);
  EXPECT_EQ(rig.com->Priority(), 10);
  EXPECT_EQ(rig.orbit->Priority(), 10);
}

TEST(GameplayCamControllerTest, AfterACrashTheOrbitIsLiveAtTimeScaleOneAndTravelsHalfAUnitASecond) {
  CamRig rig;
  rig.Build(0);
  rig.Frame();
  // Slow motion is set before the crash so that the return to 1 can be seen; at 0.25 the orbit
  // would cover a quarter of the distance expected below.
  rig.e.time().timeScale = 0.25f;
  rig.Player()->Kill();
  EXPECT_EQ(rig.controller->camType, CamType::OrbitalCam);
  EXPECT_EQ(rig.orbit->Priority(), 11);
  EXPECT_EQ(rig.tps->Priority(), 10);
  rig.Frame();
  EXPECT_EQ(rig.e.time().timeScale, 1);
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), rig.orbit);
  const float start = rig.dolly->pathPosition;
  // 120 frames of 1/60 s make two seconds, and 0.5 units a second gives the 1.0 checked after the
  // loop. The time scale is checked in every frame because one slowed frame would shorten the
  // path.
  for (int i = 0; i < 120; ++i) {
    rig.Frame();
    ASSERT_EQ(rig.e.time().timeScale, 1);
  }
  EXPECT_NEAR(rig.dolly->pathPosition - start, 1.0f, 1e-3f) << "two seconds at 0.5 per second, never wrapped";
  rig.controller->SwitchCam();
  EXPECT_EQ(rig.com->Priority(), 11);
  EXPECT_EQ(rig.orbit->Priority(), 11) << "a switch after the crash leaves the orbit at 11";
  rig.Frame();
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), rig.com) << "equal priorities: the camera that reached 11 last";
}

TEST(GameplayCamControllerTest, ASecondControllerDestroysItselfAndLeavesInstanceAlone) {
  CamRig rig;
  rig.Build(0);
  // No BuildScope is open here, so the creation steps run inside AddComponent and the duplicate is
  // already marked when the next lines look. The object itself goes during the following frame.
  auto& second = rig.e.CreateObject("second").AddComponent<GameplayCamController>();
  EXPECT_EQ(GameplayCamController::Instance(), rig.controller);
  EXPECT_TRUE(second.gameObject().IsPendingDestroy());
  rig.Frame();
  EXPECT_EQ(rig.e.Find("second"), nullptr);
  EXPECT_EQ(GameplayCamController::Instance(), rig.controller);
}

TEST(GameplayCamControllerTest, WithNothingSetEveryStepIsSkipped) {
  // Build() is left out on purpose: the controller gets no cameras, path or director. The spawner
  // still produces a car, which is why the player handler is the one reference found at the end.
  CamRig rig;
  auto& bare = rig.e.CreateObject("bare").AddComponent<GameplayCamController>();
  rig.e.CreateObject("spawner").AddComponent<racing::PlayerCarSpawner>();
  for (int i = 0; i < 3; ++i) rig.Frame();
  bare.SwitchCam();
  bare.Update();
  EXPECT_EQ(bare.camType, CamType::FirstPersonCam);
  EXPECT_EQ(bare.orbitCamTrackedDolly.Get(), nullptr);
  EXPECT_NE(bare.playerHandler.Get(), nullptr);
}

}  // namespace
