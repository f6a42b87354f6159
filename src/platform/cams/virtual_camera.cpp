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

void VirtualCamera::OnDestroy() { CameraRegistry::Of(engine()).Remove(*this); }

void VirtualCamera::UpdateState(float deltaTime) {
  engine::Transform& self = transform();
  engine::Transform* followed = Follow();
  engine::Transform* aimed = LookAt();
  CameraBody* body = Body();
  CameraPose pose{self.position(), self.rotation()};
  if (body)
    pose.position = body->BodyPosition(*this, deltaTime);
  else if (followed)
    pose.position = followed->position() + followed->rotation() * followOffset;
  if (aimed) {
    const engine::Vector3 toTarget = aimed->position() - pose.position;
    if (engine::Vector3::Dot(toTarget, toTarget) > 1e-10f) {  // farther than 1e-5
      if (!(toTarget == aimedAlong_)) {
        aimedAlong_ = toTarget;
        aim_ = engine::Quaternion::LookRotation(toTarget);
      }
      pose.rotation = aim_;
    }
  } else if (followed && !body) {
    pose.rotation = followed->rotation();
  }
  self.SetPosition(pose.position);
  self.SetRotation(pose.rotation);
  if (CameraNoise* noise = Noise()) noise->ApplyNoise(pose, deltaTime);
  state_ = pose;
}

}  // namespace cams
