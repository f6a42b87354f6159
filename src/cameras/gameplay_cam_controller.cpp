/*
 * Ties player events, the intro timeline and the camera priorities together. Awake looks up the
 * dolly and the noise behind two of the cameras and starts the timeline; the spawn and death
 * events later supply the car and the crash flag that Update reads. Update steps the orbit and,
 * while the director's object is active, either feeds the noise or ends the intro. That end goes
 * out through a static event, so listeners need no reference to this controller.
 */
#include "cameras/gameplay_cam_controller.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {
using PlayerEvent = engine::Delegate<void(racing::PlayerVehicleHandler*)>;
}  // namespace

void GameplayCamController::Awake() {
  InitializeInstance();
  if (cams::TimelineDirector* director = introCutSceneDirector.Get()) director->Play();
}

void GameplayCamController::InitializeInstance() {
  Singleton::Claim(*this);
  // The cast gives null when the camera's body is of another kind, and Update then skips the orbit
  // step.
  orbitCamTrackedDolly = orbitCamera ? dynamic_cast<cams::TrackedDolly*>(orbitCamera->Body()) : nullptr;
  introBottomCamNoise = introBottomCam ? dynamic_cast<cams::MultiChannelPerlin*>(introBottomCam->Noise()) : nullptr;
}

void GameplayCamController::OnEnable() {
  KeepWhileEnabled(racing::PlayerVehicleHandler::onPlayerSpawned.Connect(
      PlayerEvent::Bind<&GameplayCamController::OnPlayerSpawned>(this)));
  KeepWhileEnabled(racing::PlayerVehicleHandler::onPlayerDied.Connect(
      PlayerEvent::Bind<&GameplayCamController::OnPlayerCrashed>(this)));
}

// Matches the initial camType, ThirdPersonCam; change both together.
void GameplayCamController::Start() {
  SetPriority(tpsCamera, kChosenPriority);
  SetPriority(comCamera, kOtherPriority);
  SetPriority(orbitCamera, kOtherPriority);
}

void GameplayCamController::Update() {
  // Stands before the early return below because the orbit must go on after the intro object is
  // off. At orbitSpeed 0.5 a frame of 0.02 s adds 0.01 to the path position.
  if (isPlayerCrashed && orbitCamTrackedDolly) {
    engine().time().timeScale = 1;
    orbitCamTrackedDolly->pathPosition += engine().time().deltaTime * orbitSpeed;
  }
  cams::TimelineDirector* director = introCutSceneDirector.Get();
  if (!director || !director->gameObject().activeInHierarchy()) return;
  racing::PlayerVehicleHandler* player = playerHandler.Get();
  // Any state but Playing counts as the end, so Awake has to start the director before the first
  // Update.
  if (director->state() != cams::PlayState::Playing) {
    engine::Log::Info("cutscene complete");
    // Closes the activeInHierarchy gate above, which keeps the next frames from raising the event
    // again.
    director->gameObject().SetActive(false);
    if (player && player->vehicleController) player->vehicleController->currentGear = 0;
    if (onCompleteIntroGamplayCutScene.HasSubscribers()) introGamplayCutScene_.Raise();
  } else if (player && introBottomCam) {
    const engine::Vector3 between = player->transform().position() - introBottomCam->transform().position();
    const float d = between.Magnitude();
    // The source range runs backwards, so nearer means stronger: d = 50 gives 0, 25 gives 1, 0
    // gives 2. Beyond 50 the gain keeps its last value.
    if (d <= kNoiseRange && introBottomCamNoise) introBottomCamNoise->frequencyGain = RemapValue(d, kNoiseRange, 0, 0, 2);
  }
}

void GameplayCamController::OnPlayerSpawned(racing::PlayerVehicleHandler* player) {
  if (!player) return;
  // Stored before the routine below starts, since the routine reads this field and takes no player
  // argument.
  playerHandler = player;
  if (cams::VirtualCamera* c = tpsCamera.Get()) {
    c->SetFollow(player->TpsCameraAnchor());
    c->SetLookAt(player->TpsCameraAnchor());
  }
  if (cams::VirtualCamera* c = comCamera.Get()) {
    c->SetFollow(player->FpsCameraAnchor());
    c->SetLookAt(player->FpsCameraAnchor());
  }
  if (cams::VirtualCamera* c = orbitCamera.Get()) {
    c->SetFollow(&player->transform());
    c->SetLookAt(&player->transform());
  }
  if (introTopCam) {
    if (player->vehicleController) player->vehicleController->currentGear = 0;
    StartRoutine(SetIntroTopCamLookAt(0));
  }
  if (cams::VirtualCamera* c = introBottomCam.Get()) c->SetLookAt(&player->transform());
  if (cams::SmoothPath* path = orbitPath.Get()) {
    engine::Transform& t = path->transform();
    const engine::Vector3 car = player->transform().position();
    // Centres the path on the car but keeps its own height: a car at (10, 1, 200) and a path at y
    // = 3 give (10, 3, 200). Parenting afterwards makes the path travel with the car.
    t.SetPosition({car.x, t.position().y, car.z});
    t.SetParent(&player->transform(), true);
    if (cams::TrackedDolly* dolly = orbitCamTrackedDolly.Get()) dolly->path = path;
  }
}

engine::Routine GameplayCamController::SetIntroTopCamLookAt(float waitTime) {
  co_await engine::WaitSeconds{waitTime};
  if (cams::VirtualCamera* c = introTopCam.Get())
    c->SetLookAt(playerHandler ? &playerHandler->transform() : nullptr);
}

// The flag starts the orbit step in Update, while the priorities put the orbit camera above both
// player cameras.
void GameplayCamController::OnPlayerCrashed(racing::PlayerVehicleHandler*) {
  isPlayerCrashed = true;
  camType = CamType::OrbitalCam;
  SetPriority(orbitCamera, kChosenPriority);
  SetPriority(tpsCamera, kOtherPriority);
  SetPriority(comCamera, kOtherPriority);
}

void GameplayCamController::SwitchCam() {
  if (camType == CamType::FirstPersonCam) {
    camType = CamType::ThirdPersonCam;
    SetPriority(tpsCamera, kChosenPriority);
    SetPriority(comCamera, kOtherPriority);
  } else {
    camType = CamType::FirstPersonCam;
    SetPriority(tpsCamera, kOtherPriority);
    SetPriority(comCamera, kChosenPriority);
  }
}

// Linear and unclamped: a value outside from1..to1 extrapolates, so the caller checks the distance
// first. from1 and to1 must differ, or it divides by zero.
float GameplayCamController::RemapValue(float value, float from1, float to1, float from2, float to2) {
  return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

void GameplayCamController::SetPriority(const engine::Ref<cams::VirtualCamera>& camera, int priority) {
  if (cams::VirtualCamera* c = camera.Get()) c->SetPriority(priority);
}

// Covers each Ref field of the class, including those filled in at run time; a new Ref field needs
// its own line here.
void GameplayCamController::VisitRefs(engine::RefVisitor& v) {
  v(tpsCamera);
  v(comCamera);
  v(orbitCamera);
  v(introTopCam);
  v(introBottomCam);
  v(orbitPath);
  v(introCutSceneDirector);
  v(orbitCamTrackedDolly);
  v(introBottomCamNoise);
  v(playerHandler);
}
