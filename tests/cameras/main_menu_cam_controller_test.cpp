/*
 * Checks the main menu's camera controller: which camera is live after each menu command, and how
 * a finger drag moves the orbit camera along its path. Each test builds a MenuRig, sets the
 * pointer, calls the controller as the menu would and steps the engine. Commands change status and
 * priorities at once, while the live camera and the drag are followed up in the next frame. A drag
 * needs the pointer placed before BeginOrbitMove(), which records the start, and moved before the
 * frame that measures it.
 */
#include "cameras/main_menu_cam_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/cams/camera_brain.h"
#include "platform/cams/smooth_path.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"

namespace {

constexpr float kFrame = 1 / 60.f;

// The garage rig as the menu scene wires it: a brain, a cutscene camera played by a looping
// director, the orbit camera on a tracked dolly along a looped path, the car-selection camera.
struct RigOptions {
  // Set to false, this leaves the rig's director null, and the controller gets no cutscene to
  // play.
  bool director = true;
  // Set to false, this leaves the orbit camera without a path, so it stays wherever the controller
  // puts it.
  bool dolly = true;
};

// The engine owns the objects and the pointers only refer to them. A pointer stays null when its
// option is off, so tests that use the director or the dolly must leave that option on.
struct MenuRig {
  engine::Engine e;
  cams::CameraBrain* brain = nullptr;
  cams::VirtualCamera *cutscene = nullptr, *orbit = nullptr, *selection = nullptr;
  cams::TrackedDolly* dolly = nullptr;
  cams::TimelineDirector* director = nullptr;
  MainMenuCamController* controller = nullptr;

  cams::VirtualCamera* Camera(const char* name, engine::Vector3 at) {
    engine::GameObject& o = e.CreateObject(name);
    o.transform().localPosition = at;
    return &o.AddComponent<cams::VirtualCamera>();
  }

  explicit MenuRig(RigOptions options = {}) {
    // Holds back the creation steps until the constructor ends. The controller takes the dolly
    // from its orbit camera when it is created, so it must already have its references by then.
    engine::Engine::BuildScope scope(e);
    auto& main = e.CreateObject("Main Camera");
    main.AddComponent<engine::Camera>().isMainCamera = true;
    brain = &main.AddComponent<cams::CameraBrain>();
    cutscene = Camera("cutsceneCam", {8, 2, 0});
    orbit = Camera("touchOrbitCam", {0, 2, 6});
    selection = Camera("carSelectionCam", {-3, 1.5f, -4});
    if (options.dolly) {
      auto& path = e.CreateObject("touchOrbitPath").AddComponent<cams::SmoothPath>();
      path.SetWaypoints({{6, 1, 0}, {0, 1, 6}, {-6, 1, 0}, {0, 1, -6}});
      path.SetLooped(true);
      dolly = &orbit->gameObject().AddComponent<cams::TrackedDolly>();
      dolly->path = &path;
    }
    if (options.director) {
      director = &e.CreateObject("playableDirector").AddComponent<cams::TimelineDirector>();
      director->duration = 10;
      // The shot covers the full ten seconds and the director loops, so the cutscene has no gap in
      // which another camera would take over.
      director->extrapolationMode = cams::DirectorWrapMode::Loop;
      director->shots = {{cutscene, 0, 10, 20}};
    }
    controller = &e.CreateObject("MainMenuCamController").AddComponent<MainMenuCamController>();
    controller->playableDirector = director;
    controller->touchOrbitCam = orbit;
    controller->carSelectionCam = selection;
  }

  void Frame(float dt = kFrame) { e.Tick(dt); }
  // Only stores the position; the controller reads it when a drag begins and again in each frame
  // of the drag.
  void Pointer(float x, float y) { e.app().pointerPosition = {x, y}; }
  // With no live camera this gives a readable name, so a failed comparison prints text instead of
  // reading through a null pointer.
  std::string Live() const {
    cams::VirtualCamera* c = brain->ActiveVirtualCamera();
    return c ? c->gameObject().name() : "(none)";
  }
};

TEST(MainMenuCamControllerTest, OpensOnTheCutsceneWithTheDollyTakenAndBothMenuCamerasAtNine) {
  MenuRig rig;
  EXPECT_EQ(rig.controller->touchOrbitTrackedDolly.Get(), rig.dolly) << "taken when created";
  EXPECT_EQ(MainMenuCamController::Instance(), rig.controller);
  EXPECT_FLOAT_EQ(rig.controller->touchOrbitSpeedFactor, 0.1f);
  rig.Frame();
  EXPECT_EQ(rig.controller->camStatus, CamStatus::Cutscene);
  EXPECT_EQ(rig.director->state(), cams::PlayState::Playing);
  EXPECT_EQ(rig.orbit->Priority(), 9);
  EXPECT_EQ(rig.selection->Priority(), 9);
  EXPECT_EQ(rig.Live(), "cutsceneCam");
  // The cutscene loops: well past its length it still plays.
  for (int i = 0; i < 60 * 25; ++i) rig.Frame();
  // The loop above ran 1500 frames, or 25 seconds: two and a half times the cutscene's ten.
  EXPECT_EQ(rig.director->state(), cams::PlayState::Playing);
  EXPECT_EQ(rig.Live(), "cutsceneCam");
}

TEST(MainMenuCamControllerTest, MenuControlsSwitchCamerasStopTheCutsceneAndCarSelectionTogglesBack) {
  using Op = void (MainMenuCamController::*)();
  // Naming the commands as member pointers lets each table row list its presses in order.
  const Op orbit = &MainMenuCamController::SetCameraToTouchOrbit;
  const Op car = &MainMenuCamController::SetCameraToCarSelection;
  const Op dolly = &MainMenuCamController::SetCameraToCarSelectionDolly;
  const Op start = &MainMenuCamController::StartCutscene;
  const Op stop = &MainMenuCamController::StopCutscene;
  // Each row gives the presses and the state expected after the last one. The chosen menu camera
  // gets 12 and the other 9, while the cutscene puts both at 9. Only plain car selection toggles:
  // pressed again it goes back to the cutscene, whichever variant selected the car first.
  struct Case {
    const char* what;
    std::vector<Op> presses;
    CamStatus status;
    int orbitPriority, selectionPriority;
    bool directorActive;
    const char* live;  // null: a tie the test does not decide
  } cases[] = {
      {"orbit", {orbit}, CamStatus::Orbit, 12, 9, false, "touchOrbitCam"},
      {"car selection", {car}, CamStatus::CarSelection, 9, 12, false, "carSelectionCam"},
      {"car selection twice returns to the cutscene", {car, car}, CamStatus::Cutscene, 9, 9, true, "cutsceneCam"},
      {"the dolly variant never toggles", {dolly, dolly}, CamStatus::CarSelection, 9, 12, false, "carSelectionCam"},
      {"car selection after the dolly variant toggles", {dolly, car}, CamStatus::Cutscene, 9, 9, true, "cutsceneCam"},
      {"orbit then car selection", {orbit, car}, CamStatus::CarSelection, 9, 12, false, "carSelectionCam"},
      {"starting the cutscene again reactivates it", {orbit, start}, CamStatus::Cutscene, 9, 9, true, "cutsceneCam"},
      {"stop alone keeps the status", {stop}, CamStatus::Cutscene, 9, 9, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new rig for each row, since status, priorities and the director's state would carry over
    // from the row before.
    MenuRig rig;
    rig.Frame();
    for (Op op : c.presses) {
      (rig.controller->*op)();
      // A frame after each press lets the brain choose the live camera before the next press or
      // the checks.
      rig.Frame();
    }
    EXPECT_EQ(rig.controller->camStatus, c.status);
    EXPECT_EQ(rig.orbit->Priority(), c.orbitPriority);
    EXPECT_EQ(rig.selection->Priority(), c.selectionPriority);
    EXPECT_EQ(rig.director->gameObject().activeSelf(), c.directorActive);
    EXPECT_EQ(rig.director->state(), c.directorActive ? cams::PlayState::Playing : cams::PlayState::Stopped);
    if (c.live) {
      EXPECT_EQ(rig.Live(), c.live);
    }
  }
}

TEST(MainMenuCamControllerTest, EverySwitchPutsTheOrbitCameraWhereTheCarSelectionCameraStands) {
  for (auto op : {&MainMenuCamController::SetCameraToTouchOrbit, &MainMenuCamController::SetCameraToCarSelection,
                  &MainMenuCamController::SetCameraToCarSelectionDolly}) {
    // A tracked dolly would set the camera's position from its path and hide the placement being
    // checked.
    MenuRig rig({.dolly = false});
    rig.Frame();
    (rig.controller->*op)();
    // Checked before a frame runs as well as after it, so the move is shown to happen inside the
    // call and to last.
    EXPECT_EQ(rig.orbit->transform().position(), (engine::Vector3{-3, 1.5f, -4}));
    rig.Frame();
    EXPECT_EQ(rig.orbit->transform().position(), (engine::Vector3{-3, 1.5f, -4})) << "no body moves it back";
  }
}

// One 0.5 s frame of a drag that began at (500, 500), then a 0.5 s frame with the finger still.
TEST(MainMenuCamControllerTest, DragSpeedIsTheAverageOfTheWholeDragSignedByItsHorizontalDirection) {
  // The speed is the straight distance from the start divided by the drag's duration, negative
  // when the finger is to the right of the start. 100 px in 0.5 s gives 200 px/s. In the diagonal
  // case 60 across and 80 up make a distance of 100, and being to the right makes it -200.
  struct Case {
    const char* what;
    engine::Vector2 to;
    float speed;  // px/s after 0.5 s
  } cases[] = {
      {"100 px right", {600, 500}, -200},
      {"100 px left", {400, 500}, 200},
      {"straight up counts as positive", {500, 600}, 200},
      {"straight down counts as positive", {500, 400}, 200},
      {"both axes give the distance", {560, 580}, -200},
      {"a finger that has not moved", {500, 500}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRig rig;
    rig.Frame();
    // The start is well away from the origin, so a controller that measured from (0, 0) would give
    // other speeds.
    rig.Pointer(500, 500);
    rig.controller->BeginOrbitMove();
    EXPECT_EQ(rig.controller->startTouchPosOrbit, (engine::Vector2{500, 500}));
    rig.Pointer(c.to.x, c.to.y);
    const float before = rig.dolly->pathPosition;
    rig.Frame(0.5f);
    EXPECT_FLOAT_EQ(rig.controller->orbitDuration, 0.5f);
    EXPECT_FLOAT_EQ(rig.controller->speed, c.speed);
    // speed × factor path units per second: −20 for the 100 px drag to the right.
    EXPECT_NEAR(rig.dolly->pathPosition - before, c.speed * 0.1f * 0.5f, 1e-5f);
    rig.Frame(0.5f);
    // The distance stays at 100 px while the duration grows to 1 s, so the average falls from 200
    // to 100.
    EXPECT_FLOAT_EQ(rig.controller->speed, c.speed / 2) << "a still finger keeps the camera moving, slower";
    // For the drag to the right, the first frame moves -200 * 0.1 * 0.5 = -10 and the second, at
    // half speed, -5. The total of -15 is 1.5 times the first step.
    EXPECT_NEAR(rig.dolly->pathPosition - before, c.speed * 0.1f * 0.5f * 1.5f, 1e-5f);
  }
}

TEST(MainMenuCamControllerTest, DragsWorkInEveryStatusAndStopApplyingWhenTheFingerLifts) {
  MenuRig rig;
  rig.Frame();
  rig.controller->SetCameraToTouchOrbit();
  // Double the default factor, which shows that the value is read during the drag and not fixed at
  // creation.
  rig.controller->touchOrbitSpeedFactor = 0.2f;
  rig.Pointer(100, 100);
  rig.controller->BeginOrbitMove();
  rig.Pointer(200, 100);
  rig.Frame(0.5f);
  // 100 px to the right in 0.5 s is -200 px/s; times 0.2 and 0.5 s that is -20 path units from the
  // starting position of 0.
  EXPECT_FLOAT_EQ(rig.dolly->pathPosition, -20);
  rig.controller->EndOrbitMove();
  EXPECT_FALSE(rig.controller->isOrbitEnabled);
  EXPECT_EQ(rig.controller->startTouchPosOrbit, (engine::Vector2{0, 0}));
  // A frame with no drag under way: the speed keeps its last value, so an unchanged path position
  // shows that the step itself has stopped.
  rig.Frame(0.5f);
  EXPECT_FLOAT_EQ(rig.controller->speed, -200) << "kept, no longer applied";
  EXPECT_FLOAT_EQ(rig.dolly->pathPosition, -20);
  EXPECT_EQ(rig.controller->camStatus, CamStatus::Orbit);

  // A new drag starts from zero, in the cutscene too.
  rig.controller->StartCutscene();
  rig.Pointer(300, 300);
  rig.controller->BeginOrbitMove();
  // Cleared at the start of the drag, before any frame. A duration carried over from the last drag
  // would pull the new average down.
  EXPECT_EQ(rig.controller->speed, 0);
  EXPECT_EQ(rig.controller->orbitDuration, 0);
  rig.Pointer(300, 250);
  rig.Frame(0.25f);
  EXPECT_FLOAT_EQ(rig.controller->speed, 200);
  // 50 px straight down in 0.25 s is +200 px/s, a step of 10, so the path goes from -20 to -10.
  EXPECT_FLOAT_EQ(rig.dolly->pathPosition, -20 + 200 * 0.25f * 0.2f);
}

// A drag steps once a frame however it was begun: a second pointer down restarts it without a
// second step per frame, a disabled controller holds it, and enabling it again carries on.
TEST(MainMenuCamControllerTest, ADragStepsOnceAFrameAndWaitsWhileTheControllerIsDisabled) {
  MenuRig rig;
  rig.Frame();
  rig.Pointer(100, 100);
  rig.controller->BeginOrbitMove();
  // Begun twice with no end between, as with a second finger. Were both drags stepped, one frame
  // would count 1.0 s instead of 0.5.
  rig.controller->BeginOrbitMove();
  rig.Pointer(200, 100);
  const float before = rig.dolly->pathPosition;
  rig.Frame(0.5f);
  EXPECT_FLOAT_EQ(rig.controller->orbitDuration, 0.5f) << "one step, not two";
  EXPECT_NEAR(rig.dolly->pathPosition - before, -200 * 0.1f * 0.5f, 1e-5f);

  rig.controller->SetEnabled(false);
  rig.Frame(0.5f);
  EXPECT_FLOAT_EQ(rig.controller->orbitDuration, 0.5f) << "held while disabled";
  rig.controller->SetEnabled(true);
  rig.Frame(0.5f);
  // The drag resumes with its old start and duration: the disabled half second is not counted, so
  // 0.5 + 0.5 = 1.0 s and 100 px gives -100.
  EXPECT_FLOAT_EQ(rig.controller->orbitDuration, 1.0f);
  EXPECT_FLOAT_EQ(rig.controller->speed, -100);
  rig.controller->EndOrbitMove();
  rig.Frame(0.5f);
  EXPECT_FLOAT_EQ(rig.controller->orbitDuration, 1.0f) << "no step after the finger lifts";
}

TEST(MainMenuCamControllerTest, ADragFrameWithNoElapsedTimeChangesNothing) {
  MenuRig rig;
  rig.Frame();
  rig.Pointer(0, 0);
  rig.controller->BeginOrbitMove();
  rig.Pointer(100, 0);
  // At time scale 0 the frames run but no time passes, so the duration stays 0. Dividing the 100
  // px by it would give an infinite speed, and the path position and the camera would follow it.
  rig.e.time().timeScale = 0;
  const float before = rig.dolly->pathPosition;
  for (int i = 0; i < 3; ++i) rig.Frame();
  EXPECT_EQ(rig.controller->speed, 0);
  EXPECT_EQ(rig.dolly->pathPosition, before);
  EXPECT_FALSE(std::isnan(rig.orbit->transform().position().x));
  rig.e.time().timeScale = 1;
  rig.Frame(0.5f);
  // The three frozen frames added nothing to the duration: 100 px over this 0.5 s alone gives the
  // full 200.
  EXPECT_FLOAT_EQ(rig.controller->speed, -200);
}

TEST(MainMenuCamControllerTest, WithoutADirectorTheCutsceneOnlySetsTheStatusAndSwitchesStillSetPriorities) {
  MenuRig rig({.director = false});
  rig.Frame();
  EXPECT_EQ(rig.controller->camStatus, CamStatus::Cutscene);
  EXPECT_EQ(rig.orbit->Priority(), 10) << "untouched by a cutscene that cannot play";
  EXPECT_EQ(rig.selection->Priority(), 10);
  rig.controller->SetCameraToTouchOrbit();
  EXPECT_EQ(rig.orbit->Priority(), 12);
  EXPECT_EQ(rig.selection->Priority(), 9);
  // Called with no director to stop, to show that the command can be given in that state too.
  rig.controller->StopCutscene();
  rig.controller->SetCameraToCarSelection();
  // The first call selects the car and raises its camera to 12; the second toggles back. Restoring
  // the priorities is part of playing the cutscene, so here they stay as they were.
  rig.controller->SetCameraToCarSelection();
  EXPECT_EQ(rig.controller->camStatus, CamStatus::Cutscene);
  EXPECT_EQ(rig.selection->Priority(), 12) << "the toggle back only sets the status";
}

TEST(MainMenuCamControllerTest, WithoutATrackedDollyADragUpdatesSpeedAndMovesNothing) {
  MenuRig rig({.dolly = false});
  EXPECT_EQ(rig.controller->touchOrbitTrackedDolly.Get(), nullptr);
  rig.Frame();
  rig.controller->SetCameraToTouchOrbit();
  // Lets the switch settle before the position is noted, so a later change could only come from
  // the drag.
  rig.Frame();
  const engine::Vector3 at = rig.orbit->transform().position();
  rig.Pointer(0, 0);
  rig.controller->BeginOrbitMove();
  rig.Pointer(100, 0);
  rig.Frame(0.5f);
  EXPECT_FLOAT_EQ(rig.controller->speed, -200);
  EXPECT_EQ(rig.orbit->transform().position(), at);
}

TEST(MainMenuCamControllerTest, ASecondControllerDestroysItsObjectButFinishesItsCreationSteps) {
  MenuRig rig;
  MainMenuCamController* second = nullptr;
  {
    engine::Engine::BuildScope scope(rig.e);
    second = &rig.e.CreateObject("second").AddComponent<MainMenuCamController>();
    second->touchOrbitCam = rig.orbit;
    // A value other than the expected one, so the check below proves that creation set the status
    // and did not just leave it alone.
    second->camStatus = CamStatus::Orbit;
  }
  // The object is destroyed in the next frame and the raw pointer would then dangle; the Ref can
  // still be tested.
  const engine::Ref<MainMenuCamController> secondRef = second;
  EXPECT_EQ(MainMenuCamController::Instance(), rig.controller);
  EXPECT_EQ(second->camStatus, CamStatus::Cutscene);
  EXPECT_EQ(second->touchOrbitTrackedDolly.Get(), rig.dolly);
  rig.Frame();
  EXPECT_FALSE(secondRef) << "its object is gone at the end of the frame";
  EXPECT_EQ(MainMenuCamController::Instance(), rig.controller);

  // Once the first is destroyed (its scene unloaded), the next one takes over.
  rig.e.Destroy(rig.controller->gameObject());
  rig.Frame();
  // The instance is cleared with its owner, which leaves the place free for the controller created
  // next. If it were kept, the third one would count as a duplicate and destroy itself.
  EXPECT_EQ(MainMenuCamController::Instance(), nullptr);
  MainMenuCamController* third = nullptr;
  {
    engine::Engine::BuildScope scope(rig.e);
    third = &rig.e.CreateObject("third").AddComponent<MainMenuCamController>();
  }
  EXPECT_EQ(MainMenuCamController::Instance(), third);
}

}  // namespace
