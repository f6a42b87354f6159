#pragma once
// The endless road. When created it measures every road template, lays roadAmountInPool copies of
// the whole template sequence end to end along +z under one object "All Roads", hides the
// templates and sizes the reflection probe to the road; each frame (while animateNow) it moves
// every copy that the main camera has passed by more than two of its lengths to the front, and
// keeps the probe centred on the road that exists.
//
// Measuring a template (GetRoadLength): a temporary copy at the origin; its bounds start as the
// first renderer's world bounds (hierarchy order, inactive objects skipped) and are replaced by
// every later renderer, not on the copy's root, whose layer L satisfies asphaltLayer.value ==
// 1 << L exactly (the last one wins); the length is the bounds' depth. A template without any
// renderer measures 0 and logs an error naming it.
//
// Recycling (AnimateRoads), copy k of template t = k mod template count:
//   camera z > copy z + 2 × roadLength[t]  →  copy z += roadLength[t] × copy count (x = 0)
// then the probe's target z is the middle of the copies' z span + refLengthOffset; when the
// probe's z differs from it, a move of 3 s (linear) starts, unless the move started last is still
// running towards that same z. So a move starts when the target changes (a copy jumped), not on
// every frame of the 3 s; an earlier move still running is left to run, the newer one wins.
//
// Log lines: "road length: <length>" per template, "Full road size: <sum of all copies>".
// A roadAmountInPool below 0 counts as 0. The per-frame pass allocates nothing on the frames that
// start no move, nor once the tween manager's storage is warm.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection_probe.h"
#include "platform/engine/renderer.h"
#include "platform/racing/player_vehicle_handler.h"
#include "platform/racing/road_bounds.h"
#include "platform/tween/tween.h"

// One road template, in the order the templates follow one another on the road.
struct RoadObjects {
  engine::Ref<engine::GameObject> roadObject;
};

class RoadPooling : public engine::Behaviour<RoadPooling>, public racing::RoadBounds {
 public:
  // The main camera's object (its transform decides the recycling); held weakly, so a camera gone
  // with its scene reads absent and the recycling pauses.
  engine::Ref<engine::GameObject> reference;
  bool animateNow = true;
  int roadAmountInPool = 10;
  std::vector<float> roadLength;
  engine::LayerMask asphaltLayer;
  std::vector<RoadObjects> roadObjects;
  std::vector<engine::Ref<engine::GameObject>> roads;
  float roadWidth = 13.5f;
  engine::Ref<engine::ReflectionProbe> reflectionProbe;
  float refLengthSizeOffset = 10;
  float refLengthOffset = 10;
  float fullChunkLength = 0;
  int index = 0;
  engine::Ref<engine::GameObject> cameraTransform;  // the main camera's object, taken after the build
  engine::Ref<racing::PlayerVehicleHandler> player;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  float RoadWidth() const override { return roadWidth; }
  void VisitRefs(engine::RefVisitor& v) override;

 protected:
  float GetRoadLength(int roadIndex);

 private:
  static constexpr float kProbeMoveSeconds = 3;
  void OnPlayerSpawned(racing::PlayerVehicleHandler* spawned) { player = spawned; }
  void CreateRoads();
  void AnimateRoads();
  engine::GameObject* MainCamera() const;

  tween::Tween probeMove_;  // the move started last
  float probeMoveZ_ = 0;    // its target z
};
