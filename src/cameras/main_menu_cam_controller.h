#pragma once
// The garage's camera rig: the menu opens on a looping cutscene; the menu's controls switch to the
// touch-orbit camera (a tracked dolly the player drags along its path) or to the car-selection
// camera. Which virtual camera is live is the camera brain's decision from the priorities; this
// controller writes 12 for the chosen menu camera and 9 for the other, and 9 for both while the
// cutscene plays (the scene gives the cutscene's shots a higher priority while they are on).
//
//   | operation                      | camStatus after | cutscene | touchOrbitCam | carSelectionCam |
//   |--------------------------------|-----------------|----------|---------------|-----------------|
//   | StartCutscene                  | Cutscene        | plays    | 9             | 9               |
//   | SetCameraToTouchOrbit          | Orbit           | stopped  | 12            | 9               |
//   | SetCameraToCarSelection        | CarSelection    | stopped  | 9             | 12              |
//   |   ... when already CarSelection| = StartCutscene |          |               |                 |
//   | SetCameraToCarSelectionDolly   | CarSelection    | stopped  | 9             | 12              |
// Every switch to a menu camera first puts the orbit camera where the car-selection camera stands.
// Starting the cutscene re-activates the director's object; stopping it deactivates it.
//
// Dragging (BeginOrbitMove .. EndOrbitMove, from the drag area's pointer down and up) works in
// every status. Each frame of a drag:
//   orbitDuration += dt
//   speed = ∓ |pointer − startTouchPosOrbit| / orbitDuration   (− when the pointer is right of the start)
//   dolly path position += speed × dt × touchOrbitSpeedFactor
// speed is the drag's average so far, not the finger's current speed: a finger that stops keeps
// the camera moving, ever slower, until it lifts. A frame while orbitDuration is still 0 (time
// stands still) changes nothing. The path decides whether positions wrap.
// These steps run as a routine of the controller from BeginOrbitMove to EndOrbitMove (every frame
// before the cameras are placed, like an Update), so an idle garage spends nothing on drags. A
// controller disabled mid-drag stops stepping and takes the drag up again when enabled.
//
// Missing pieces are not errors: without a director the cutscene operations only set camStatus;
// without the orbit camera's tracked dolly a drag updates speed and moves nothing; a missing camera
// skips its priority and the position reset.
//
// Scene singleton, first one kept: a second controller destroys its own object (deferred) and
// leaves Instance alone; its creation steps still run. Main thread only.
#include "platform/cams/timeline_director.h"
#include "platform/cams/tracked_dolly.h"
#include "platform/cams/virtual_camera.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/singleton.h"

enum class CamStatus { Cutscene = 0, Orbit = 1, CarSelection = 2 };

class MainMenuCamController : public engine::Behaviour<MainMenuCamController> {
  using Singleton = engine::SceneSingleton<MainMenuCamController, engine::DuplicatePolicy::KeepFirst>;

 public:
  static constexpr int kChosenPriority = 12;
  static constexpr int kOtherPriority = 9;

  engine::Ref<cams::TimelineDirector> playableDirector;  // may be absent
  engine::Ref<cams::VirtualCamera> touchOrbitCam;
  engine::Ref<cams::TrackedDolly> touchOrbitTrackedDolly;  // taken from touchOrbitCam when created
  float touchOrbitSpeedFactor = 0.1f;                      // path units per screen pixel
  engine::Ref<cams::VirtualCamera> carSelectionCam;
  CamStatus camStatus = CamStatus::Cutscene;
  float speed = 0;                       // signed, screen pixels per second
  float orbitDuration = 0;               // seconds since the drag began
  engine::Vector2 startTouchPosOrbit;    // (0, 0) outside a drag
  bool isOrbitEnabled = false;           // set by BeginOrbitMove and EndOrbitMove

  static MainMenuCamController* Instance() { return Singleton::Get(); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void StartCutscene();
  void StopCutscene();
  void SetCameraToTouchOrbit();
  // Toggles: a second press while on the car-selection camera starts the cutscene again.
  void SetCameraToCarSelection();
  void SetCameraToCarSelectionDolly();
  void BeginOrbitMove();
  // speed keeps its last value but is no longer applied.
  void EndOrbitMove();

  void VisitRefs(engine::RefVisitor& v) override;

 private:
  void InitializeInstance();
  void StartDragSteps();
  engine::Routine DragSteps();
  void StepDrag();
  void ResetTouchOrbitCamPos();
  void ChooseCarSelection();
  void SetPriorities(int touchOrbit, int carSelection);

  engine::RoutineId dragSteps_;  // running while it names one
};
