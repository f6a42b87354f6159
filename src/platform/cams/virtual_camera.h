#pragma once
// A virtual camera: a shot the camera brain can put the main camera at. It has a priority, an
// optional follow target and look-at target, and two optional pipeline stages, each a component
// on the camera's own object:
//   body   (CameraBody)   where the camera stands; without one it stands at the follow target
//                         plus followOffset (in the target's space), or where its object is
//   noise  (CameraNoise)  a shake added to the finished pose
// Aim: with a look-at target the camera faces it; otherwise it keeps its object's rotation (or
// the follow target's rotation when it follows without a body).
//
// The brain calls UpdateState once a frame for every enabled camera (live or not, so noise and
// bodies keep their time). The camera's own transform gets the pose before noise, so a camera
// without targets stays where the scene put it; State() is the pose with noise, which the brain
// hands to the main camera.
//
// Priority and ties: SetPriority stamps the camera when the value changes, and enabling a camera
// stamps it too; the brain picks the highest priority and, among equal ones, the camera stamped
// most recently ("the one that most recently reached it").
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

namespace cams {

class VirtualCamera;

struct CameraPose {
  engine::Vector3 position;
  engine::Quaternion rotation;
};

class CameraBody : public engine::Component {
 public:
  // Where the camera stands this frame.
  virtual engine::Vector3 BodyPosition(const VirtualCamera& camera, float deltaTime) = 0;
};

class CameraNoise : public engine::Component {
 public:
  // Adds this frame's shake to pose.
  virtual void ApplyNoise(CameraPose& pose, float deltaTime) = 0;
};

class VirtualCamera : public engine::Behaviour<VirtualCamera> {
 public:
  engine::Ref<engine::GameObject> follow;
  engine::Ref<engine::GameObject> lookAt;
  engine::Vector3 followOffset{0, 2, -6};

  int Priority() const { return priority_; }
  void SetPriority(int value);
  std::uint64_t PriorityStamp() const { return stamp_; }

  // Null clears the target.
  void SetFollow(engine::Transform* target) { follow.Reset(target ? &target->gameObject() : nullptr); }
  void SetLookAt(engine::Transform* target) { lookAt.Reset(target ? &target->gameObject() : nullptr); }
  engine::Transform* Follow() const { return TransformOf(follow); }
  engine::Transform* LookAt() const { return TransformOf(lookAt); }

  // Asked for every frame by the brain: looked up again only when the hierarchy changed.
  CameraBody* Body() const { return Stages().body; }
  CameraNoise* Noise() const { return Stages().noise; }

  void UpdateState(float deltaTime);
  const CameraPose& State() const { return state_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(follow);
    v(lookAt);
  }

 private:
  // One look at the reference (each look checks that the object still lives).
  static engine::Transform* TransformOf(const engine::Ref<engine::GameObject>& target) {
    engine::GameObject* o = target.Get();
    return o ? &o->transform() : nullptr;
  }
  int priority_ = 10;
  std::uint64_t stamp_ = 0;
  CameraPose state_;
  // The last aim: LookRotation(aimedAlong_) is aim_. A camera and target that did not move since
  // the last frame (every camera the brain is not cutting to, most frames) reuse it. A zero
  // vector never aims (the camera then keeps its rotation), so it stands for "none yet".
  engine::Vector3 aimedAlong_;
  engine::Quaternion aim_;
  // Both stages, found together under one check of the hierarchy revision. A copy of the camera
  // looks again, as the object is part of what is remembered.
  struct PipelineStages {
    const engine::GameObject* of = nullptr;
    std::uint64_t revision = 0;
    CameraBody* body = nullptr;
    CameraNoise* noise = nullptr;
  };
  const PipelineStages& Stages() const {
    const engine::GameObject& object = gameObject();
    if (stages_.of != &object || stages_.revision != object.engine().HierarchyRevision()) FindStages();
    return stages_;
  }
  void FindStages() const;
  mutable PipelineStages stages_;
};

// The enabled virtual cameras of one engine, in the order they were enabled.
class CameraRegistry {
 public:
  explicit CameraRegistry(engine::Engine&) { cameras_.reserve(32); }
  static CameraRegistry& Of(engine::Engine& e) { return e.Extension<CameraRegistry>(); }
  const std::vector<VirtualCamera*>& Cameras() const { return cameras_; }
  std::uint64_t NextStamp() { return ++stamps_; }

 private:
  friend class VirtualCamera;
  void Add(VirtualCamera& c);
  void Remove(VirtualCamera& c);
  std::vector<VirtualCamera*> cameras_;
  std::uint64_t stamps_ = 0;
};

}  // namespace cams
