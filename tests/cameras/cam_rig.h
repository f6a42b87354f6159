#pragma once
// A small highway camera rig: the brain, the five virtual cameras (the orbit one on a tracked
// dolly, the intro bottom one with noise), the orbit path, the intro director, the controller and
// a spawner with one catalogue car. Build() wires it like the scene does; Frame() runs one frame.
#include <memory>

#include "cameras/gameplay_cam_controller.h"
#include "platform/cams/camera_brain.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/racing/player_car_catalogue.h"
#include "platform/racing/player_car_spawner.h"
#include "platform/racing/vehicle_controller.h"

namespace camtest {

constexpr float kFrame = 1 / 60.f;

struct CamRig {
  engine::Engine e;
  cams::CameraBrain* brain = nullptr;
  cams::VirtualCamera *tps = nullptr, *com = nullptr, *orbit = nullptr, *top = nullptr, *bottom = nullptr;
  cams::TrackedDolly* dolly = nullptr;
  cams::MultiChannelPerlin* noise = nullptr;
  cams::SmoothPath* path = nullptr;
  cams::TimelineDirector* director = nullptr;
  GameplayCamController* controller = nullptr;
  racing::PlayerCarSpawner* spawner = nullptr;

  CamRig() {
    engine::GameObject& car = e.CreatePrefab("Car");
    car.AddComponent<racing::VehicleController>().maximumSpeed = 180;
    e.Extension<racing::PlayerCarCatalogue>().playerCars.push_back({&car});
  }

  cams::VirtualCamera* Camera(const char* name, engine::Vector3 at) {
    engine::GameObject& o = e.CreateObject(name);
    o.transform().localPosition = at;
    return &o.AddComponent<cams::VirtualCamera>();
  }

  // introSeconds 0: a director that is not playing on the first frame.
  void Build(float introSeconds = 5, bool withSpawner = true) {
    engine::Engine::BuildScope scope(e);
    auto& main = e.CreateObject("Main Camera");
    main.AddComponent<engine::Camera>().isMainCamera = true;
    brain = &main.AddComponent<cams::CameraBrain>();
    tps = Camera("tpsCamera", {});
    com = Camera("comCamera", {});
    orbit = Camera("orbitCamera", {});
    dolly = &orbit->gameObject().AddComponent<cams::TrackedDolly>();
    top = Camera("introTopCam", {0, 30, 0});
    bottom = Camera("introBottomCam", {0, 1, 100});
    noise = &bottom->gameObject().AddComponent<cams::MultiChannelPerlin>();
    path = &e.CreateObject("orbitPath").AddComponent<cams::SmoothPath>();
    path->transform().localPosition = {50, 3, 50};
    path->SetWaypoints({{6, 0, 0}, {0, 0, 6}, {-6, 0, 0}, {0, 0, -6}});
    path->SetLooped(true);
    director = &e.CreateObject("introCutSceneDirector").AddComponent<cams::TimelineDirector>();
    director->duration = introSeconds;
    director->shots = {{top, 0, introSeconds / 2, 20}, {bottom, introSeconds / 2, introSeconds, 20}};
    controller = &e.CreateObject("GameplayCamController").AddComponent<GameplayCamController>();
    controller->tpsCamera = tps;
    controller->comCamera = com;
    controller->orbitCamera = orbit;
    controller->introTopCam = top;
    controller->introBottomCam = bottom;
    controller->orbitPath = path;
    controller->introCutSceneDirector = director;
    if (withSpawner) spawner = &e.CreateObject("spawner").AddComponent<racing::PlayerCarSpawner>();
  }

  racing::PlayerVehicleHandler* Player() const { return spawner ? spawner->Spawned() : nullptr; }
  void Frame(float dt = kFrame) { e.Tick(dt); }
};

}  // namespace camtest
