/*
 * Moves the menu between its cutscene and two cameras, and turns a drag into motion along the
 * dolly's path. Both menu cameras are chosen in the same sequence: record camStatus, copy the
 * position, stop the director, write the priorities. BeginOrbitMove resets the drag's values,
 * StepDrag updates them each frame, and isOrbitEnabled outlives a disable so that OnEnable can
 * resume. dragSteps_ tells whether a routine runs, so the paths that end one clear it.
 */
#include "cameras/main_menu_cam_controller.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

void MainMenuCamController::Awake() { InitializeInstance(); }

void MainMenuCamController::InitializeInstance() {
  Singleton::Claim(*this);
  camStatus = CamStatus::Cutscene;
  touchOrbitTrackedDolly = touchOrbitCam ? touchOrbitCam->GetComponent<cams::TrackedDolly>() : nullptr;
}

void MainMenuCamController::Start() { StartCutscene(); }

// A copy made mid-drag, or a controller enabled again, has no routine of its own yet.
void MainMenuCamController::OnEnable() {
  // Cleared first because StartDragSteps does nothing while an id is set, so a stale one would
  // block the new routine.
  dragSteps_ = {};
  if (isOrbitEnabled) StartDragSteps();
}

// The engine stops the routine with the component.
void MainMenuCamController::OnDisable() { dragSteps_ = {}; }

void MainMenuCamController::StartDragSteps() {
  // The first test keeps a second BeginOrbitMove from doubling the steps; the second leaves a
  // disabled controller to OnEnable.
  if (!dragSteps_ && isActiveAndEnabled()) dragSteps_ = StartRoutine(DragSteps());
}

engine::Routine MainMenuCamController::DragSteps() {
  for (;;) {
    co_await engine::NextFrame{};
    StepDrag();
  }
}

void MainMenuCamController::StepDrag() {
  const float dt = engine().time().deltaTime;
  orbitDuration += dt;
  // Guards the division below; the negated form also rejects NaN.
  if (!(orbitDuration > 0)) return;
  const engine::Vector2 pointer = engine().app().pointerPosition;
  const engine::Vector2 moved = pointer - startTouchPosOrbit;
  const float distance = std::hypot(moved.x, moved.y);
  // Only x picks the sign, though distance counts vertical movement too. Going level from x 100 to
  // 400 in 0.5 s gives −600; with dt 0.02 and factor 0.1 the path position changes by −1.2.
  speed = pointer.x > startTouchPosOrbit.x ? -distance / orbitDuration : distance / orbitDuration;
  if (cams::TrackedDolly* dolly = touchOrbitTrackedDolly.Get()) dolly->pathPosition += speed * dt * touchOrbitSpeedFactor;
}

void MainMenuCamController::StartCutscene() {
  camStatus = CamStatus::Cutscene;
  cams::TimelineDirector* director = playableDirector.Get();
  // Leaving here keeps the old priorities, yet camStatus already reads Cutscene, so the next
  // SetCameraToCarSelection chooses instead of toggling.
  if (!director) return;
  if (!director->gameObject().activeInHierarchy()) director->gameObject().SetActive(true);
  SetPriorities(kOtherPriority, kOtherPriority);
  director->Play();
}

void MainMenuCamController::StopCutscene() {
  cams::TimelineDirector* director = playableDirector.Get();
  if (!director) return;
  director->Stop();
  director->gameObject().SetActive(false);
}

void MainMenuCamController::ResetTouchOrbitCamPos() {
  cams::VirtualCamera* orbit = touchOrbitCam.Get();
  cams::VirtualCamera* selection = carSelectionCam.Get();
  if (orbit && selection) orbit->transform().SetPosition(selection->transform().position());
}

void MainMenuCamController::SetCameraToTouchOrbit() {
  camStatus = CamStatus::Orbit;
  ResetTouchOrbitCamPos();
  StopCutscene();
  SetPriorities(kChosenPriority, kOtherPriority);
}

void MainMenuCamController::SetCameraToCarSelection() {
  if (camStatus == CamStatus::CarSelection) {
    StartCutscene();
    return;
  }
  ChooseCarSelection();
}

void MainMenuCamController::SetCameraToCarSelectionDolly() { ChooseCarSelection(); }

void MainMenuCamController::ChooseCarSelection() {
  camStatus = CamStatus::CarSelection;
  ResetTouchOrbitCamPos();
  StopCutscene();
  SetPriorities(kOtherPriority, kChosenPriority);
}

void MainMenuCamController::BeginOrbitMove() {
  isOrbitEnabled = true;
  startTouchPosOrbit = engine().app().pointerPosition;
  speed = 0;
  orbitDuration = 0;
  StartDragSteps();
}

void MainMenuCamController::EndOrbitMove() {
  // Cleared so that a later OnEnable does not resume a finished drag.
  isOrbitEnabled = false;
  startTouchPosOrbit = {0, 0};
  if (dragSteps_) StopRoutine(dragSteps_);
  dragSteps_ = {};
}

void MainMenuCamController::SetPriorities(int touchOrbit, int carSelection) {
  if (cams::VirtualCamera* c = touchOrbitCam.Get()) c->SetPriority(touchOrbit);
  if (cams::VirtualCamera* c = carSelectionCam.Get()) c->SetPriority(carSelection);
}

void MainMenuCamController::VisitRefs(engine::RefVisitor& v) {
  v(playableDirector);
  v(touchOrbitCam);
  v(touchOrbitTrackedDolly);
  v(carSelectionCam);
}
