// Cost of one garage frame of the camera rig alone, as the menu scene wires it: the camera brain,
// the cutscene camera looping its eight-leg pass, the orbit camera on a 48-waypoint dolly and the
// car-selection camera, with MainMenuCamController. Two phases: the cutscene playing, and the
// orbit camera live with a drag in progress (the pointer wandering every frame). Reports time per
// frame and heap allocations per frame after a warm-up ("allocs_per_frame", target 0); the
// baseline is an engine frame with no objects, in the same run ("x_empty_frame").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "cameras/main_menu_cam_controller.h"
#include "content/default_settings.h"
#include "platform/cams/camera_brain.h"
#include "platform/cams/smooth_path.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "support/alloc_counter.h"

namespace {

using bench_support::allocations;

constexpr float kFrame = 1 / 60.f;
constexpr int kWarmUpFrames = 10;

// Spaces points evenly round a horizontal circle, starting on the +x axis. Dividing by count
// rather than count - 1 stops one step short of the start, so no point is doubled: with 8 points
// the last sits at 315 degrees. The caller has to close the ring. A count of zero gives an empty
// vector.
std::vector<engine::Vector3> Ring(int count, float radius, float height) {
  std::vector<engine::Vector3> points;
  for (int i = 0; i < count; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    points.push_back({radius * std::cos(angle), height, radius * std::sin(angle)});
  }
  return points;
}

struct GarageRig {
  explicit GarageRig(bool dragging) : e(content::DefaultSettings()) {
    {
      // Objects wake only once this scope closes, so the director's shots, the dolly's path and
      // the controller's pointers must all be set inside it.
      engine::Engine::BuildScope scope(e);
      engine::GameObject& main = e.CreateObject("Main Camera");
      main.AddComponent<engine::Camera>().isMainCamera = true;
      brain = &main.AddComponent<cams::CameraBrain>();
      engine::GameObject& aim = e.CreateObject("cameraLookTarget");
      // Every virtual camera made here looks at the same target object, so the rigs differ only in
      // how they move.
      auto camera = [&](const char* name) -> cams::VirtualCamera& {
        auto& c = e.CreateObject(name).AddComponent<cams::VirtualCamera>();
        c.SetLookAt(&aim.transform());
        return c;
      };
      const std::vector<engine::Vector3> pass = Ring(8, 7.5f, 2.2f);
      cams::VirtualCamera& cutscene = camera("cutsceneCam");
      director = &e.CreateObject("playableDirector").AddComponent<cams::TimelineDirector>();
      director->duration = 32;
      director->extrapolationMode = cams::DirectorWrapMode::Loop;
      director->shots = {{&cutscene, 0, 32, 20}};
      std::vector<cams::MoveClip> legs;
      // Eight legs of 4 s fill the director's 32 s. Leg 7 runs from 28 to 32 s and, through % 8,
      // ends at pass[0], where leg 0 starts, so the loop wraps without a jump.
      for (int leg = 0; leg < 8; ++leg)
        legs.push_back({&cutscene.gameObject(), 4.0f * static_cast<float>(leg), 4.0f * static_cast<float>(leg + 1),
                        pass[static_cast<std::size_t>(leg)], pass[static_cast<std::size_t>((leg + 1) % 8)]});
      director->SetMoves(std::move(legs));
      auto& path = e.CreateObject("touchOrbitPath").AddComponent<cams::SmoothPath>();
      path.SetWaypoints(Ring(48, 6, 1.6f));
      // Joins waypoint 47 back to waypoint 0, the gap that Ring leaves open.
      path.SetLooped(true);
      cams::VirtualCamera& orbit = camera("touchOrbitCam");
      orbit.gameObject().AddComponent<cams::TrackedDolly>().path = &path;
      controller = &e.CreateObject("MainMenuCamController").AddComponent<MainMenuCamController>();
      controller->playableDirector = director;
      controller->touchOrbitCam = &orbit;
      controller->carSelectionCam = &camera("carSelectionCam");
    }
    e.Tick(kFrame);
    if (dragging) {
      controller->SetCameraToTouchOrbit();
      controller->BeginOrbitMove();
    }
    // Warming up through Frame() moves the pointer too, so first-use allocations of the drag path
    // also fall before the measurement.
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  }
  void Frame() {
    // The finger wanders so the drag's distance and sign keep changing.
    pointer += 1;
    // x swings between 880 and 1040 while y stays put; one full swing takes about 126 frames,
    // roughly 2.1 s of game time.
    e.app().pointerPosition = {960 + 80 * std::sin(pointer * 0.05f), 540};
    e.Tick(kFrame);
  }
  // Returns null when the rig is in the phase asked for, otherwise a literal naming the mismatch.
  // It guards against timing the wrong camera.
  const char* Fault(bool dragging) const {
    cams::VirtualCamera* live = brain->ActiveVirtualCamera();
    const char* want = dragging ? "touchOrbitCam" : "cutsceneCam";
    if (!live || live->gameObject().name() != want) return "the wrong camera is live";
    if (dragging != controller->isOrbitEnabled) return "the drag is not what it should be";
    return nullptr;
  }
  engine::Engine e;
  // These three pointers are borrowed: the objects belong to the engine above and are valid only
  // while it lives.
  cams::CameraBrain* brain = nullptr;
  cams::TimelineDirector* director = nullptr;
  MainMenuCamController* controller = nullptr;
  float pointer = 0;
};

// Written by BM_EmptyFrame and read by BM_GarageFrame, so the empty benchmark must be registered
// first. It stays 0 if a filter leaves that one out, and the ratio is then not reported.
double emptyNsPerFrame = 0;

void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine e(content::DefaultSettings());
  for (int i = 0; i < kWarmUpFrames; ++i) e.Tick(kFrame);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) e.Tick(kFrame);
  emptyNsPerFrame = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_GarageFrame(benchmark::State& state, bool dragging) {
  const long long beforeBuild = allocations.load();
  GarageRig rig(dragging);
  // Building the rig must allocate. A count that did not move means the counter is not working,
  // and a reported 0 per frame would prove nothing.
  if (allocations.load() == beforeBuild) {
    state.SkipWithError("the allocation counter saw none of the rig's allocations");
    return;
  }
  if (const char* fault = rig.Fault(dragging)) {
    state.SkipWithError(fault);
    return;
  }
  const long long before = allocations.load();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) rig.Frame();
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  const long long allocs = allocations.load() - before;
  // Checked again because the live camera or the drag could have changed during the loop. Time and
  // allocations are already taken, so the check adds to neither.
  if (const char* fault = rig.Fault(dragging)) state.SkipWithError(fault);
  const double frames = static_cast<double>(state.iterations());
  // Already divided by the frame count, so the counter needs no averaging flag: 500 allocations
  // over 1000 frames report 0.5.
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / frames);
  if (emptyNsPerFrame > 0) state.counters["x_empty_frame"] = benchmark::Counter(ns / frames / emptyNsPerFrame);
}
BENCHMARK_CAPTURE(BM_GarageFrame, cutscene, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GarageFrame, orbit_drag, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
