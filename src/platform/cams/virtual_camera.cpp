/*
 * Keeps the list of enabled cameras and works out each camera's pose. UpdateState settles the
 * position first, since the aim is taken from it, then writes the object's transform, and lets
 * noise change only state_. Priority changes and enabling draw stamps from one shared counter in
 * the registry, so a later stamp is always larger.
 */
#include "platform/cams/virtual_camera.h"

#include <algorithm>

namespace cams {

void CameraRegistry::Add(VirtualCamera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void CameraRegistry::Remove(VirtualCamera& c) {
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end());
}

void VirtualCamera::SetPriority(int value) {
  // An unchanged value keeps its old stamp, so a caller that sets the same priority every frame,
  // as TimelineDirector does, doesn't move this camera ahead of its equals.
  if (value == priority_) return;
  priority_ = value;
  stamp_ = CameraRegistry::Of(engine()).NextStamp();
}

void VirtualCamera::OnEnable() {
  CameraRegistry& registry = CameraRegistry::Of(engine());
  stamp_ = registry.NextStamp();
  registry.Add(*this);
}

void VirtualCamera::OnDisable() { CameraRegistry::Of(engine()).Remove(*this); }

// Removing a camera that is no longer listed does nothing, so this may follow OnDisable.
void VirtualCamera::OnDestroy() { CameraRegistry::Of(engine()).Remove(*this); }

void VirtualCamera::FindStages() const {
  const engine::GameObject& object = gameObject();
  stages_ = {&object, object.engine().HierarchyRevision(), object.GetComponent<CameraBody>(),
             object.GetComponent<CameraNoise>()};
}

// Flattened: with LookRotation inlined its result stays in registers; called, its quaternion came
// back through the stack in halves and was re-read whole, which stalls.
[[gnu::flatten]] void VirtualCamera::UpdateState(float deltaTime) {
  engine::Transform& self = gameObject().transform();
  engine::Transform* followed = Follow();
  engine::Transform* aimed = LookAt();
  CameraBody* body = Stages().body;
  engine::Vector3 position = body       ? body->BodyPosition(*this, deltaTime)
                             : followed ? followed->position() + followed->rotation() * followOffset
                                        : self.position();
  engine::Quaternion rotation;
  bool aimedNow = false;
  if (aimed) {
    const engine::Vector3 toTarget = aimed->position() - position;
    if (engine::Vector3::Dot(toTarget, toTarget) > 1e-10f) {  // farther than 1e-5
      if (toTarget == aimedAlong_) {
        rotation = aim_;
      } else {
        rotation = engine::Quaternion::LookRotation(toTarget);
        aimedAlong_ = toTarget;
        aim_ = rotation;
      }
      aimedNow = true;
    }
  }
  // A look-at target too close to give a direction leaves the object's own rotation, even when
  // following; the followed rotation is used only with neither look-at target nor body.
  if (!aimedNow) rotation = !aimed && followed && !body ? followed->rotation() : self.rotation();
  self.SetPosition(position);
  self.SetRotation(rotation);
  // Noise works on this copy, so one frame's shake never becomes the next frame's starting
  // position or rotation.
  state_.position = position;
  state_.rotation = rotation;
  // Looked up again: the body may have changed the object's components.
  if (CameraNoise* noise = Stages().noise) noise->ApplyNoise(state_, deltaTime);
}

}  // namespace cams
