#pragma once
// The highway's camera rig: starts the intro cutscene when the scene starts, aims the cutscene's
// cameras at the player car once it spawns, announces the end of the intro once, toggles the
// player's third-person and cockpit cameras, and swings the orbit camera round the car after a
// crash. Which virtual camera is live is the camera brain's decision from the priorities; this
// controller writes priorities (11 the chosen player camera, 10 the others; the intro cameras'
// are the timeline's), targets, the orbit dolly's path and position and the intro bottom camera's
// noise frequency.
//
// Each frame (Update), in order:
//   | condition                                          | step                                        |
//   |----------------------------------------------------|---------------------------------------------|
//   | crashed and the orbit dolly exists                 | time scale 1; path position += dt × orbitSpeed |
//   | director object active, director not playing       | log "cutscene complete"; director object off; |
//   |                                                    | the car's gear 0; raise onCompleteIntroGamplayCutScene |
//   | else: director object active, director playing,    | d ≤ 50 from the intro bottom camera:        |
//   |   a car has spawned                                |   noise frequency gain = (50 − d) / 50 × 2  |
// The completion is raised exactly once per scene: the director's object is switched off with it.
//
// Scene singleton, first one kept: a second controller destroys its own object (deferred) and
// leaves Instance alone; its creation steps still run. A missing director, camera, path, dolly or
// noise skips the step that needs it. The path position is never wrapped here; the path does that.
#include "platform/cams/perlin_noise.h"
#include "platform/cams/smooth_path.h"
#include "platform/cams/timeline_director.h"
#include "platform/cams/tracked_dolly.h"
#include "platform/cams/virtual_camera.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/singleton.h"
#include "platform/racing/player_vehicle_handler.h"

enum class CamType { ThirdPersonCam = 0, FirstPersonCam = 1, OrbitalCam = 2 };

class GameplayCamController : public engine::Behaviour<GameplayCamController> {
  using Singleton = engine::SceneSingleton<GameplayCamController, engine::DuplicatePolicy::KeepFirst>;
  static inline engine::Event<> introGamplayCutScene_;

 public:
  using introGamplayCutScene = engine::Delegate<void()>;
  // Raised once per scene, from Update, after the car's gear is reset.
  static inline engine::EventSink<> onCompleteIntroGamplayCutScene{introGamplayCutScene_};

  static constexpr int kChosenPriority = 11;
  static constexpr int kOtherPriority = 10;
  static constexpr float kNoiseRange = 50;  // units from the intro bottom camera

  CamType camType = CamType::ThirdPersonCam;
  engine::Ref<cams::VirtualCamera> tpsCamera;
  engine::Ref<cams::VirtualCamera> comCamera;
  engine::Ref<cams::VirtualCamera> orbitCamera;
  engine::Ref<cams::VirtualCamera> introTopCam;
  engine::Ref<cams::VirtualCamera> introBottomCam;
  engine::Ref<cams::SmoothPath> orbitPath;
  engine::Ref<cams::TimelineDirector> introCutSceneDirector;
  float orbitSpeed = 0.5f;
  engine::Ref<cams::TrackedDolly> orbitCamTrackedDolly;
  engine::Ref<cams::MultiChannelPerlin> introBottomCamNoise;
  bool isPlayerCrashed = false;
  engine::Ref<racing::PlayerVehicleHandler> playerHandler;

  static GameplayCamController* Instance() { return Singleton::Get(); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  // Toggles the player camera: from third-person or orbit to cockpit, from cockpit to third-person.
  // The orbit camera's priority is left as it is.
  void SwitchCam();

  void VisitRefs(engine::RefVisitor& v) override;

 private:
  void InitializeInstance();
  void OnPlayerSpawned(racing::PlayerVehicleHandler* player);
  void OnPlayerCrashed(racing::PlayerVehicleHandler* player);
  engine::Routine SetIntroTopCamLookAt(float waitTime);
  static float RemapValue(float value, float from1, float to1, float from2, float to2);
  static void SetPriority(const engine::Ref<cams::VirtualCamera>& camera, int priority);
};
