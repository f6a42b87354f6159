/*
 * Composes world position, rotation and scale through the parent links, and keeps those links
 * consistent when a transform moves in the hierarchy. The world setters go the other way, turning
 * a world value into a local one through the parent's inverse. Reparenting reads the world values
 * first, relinks both child lists, then solves for local values against the new parent.
 */
#include "platform/engine/transform.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

// A zero scale has no inverse; returning 0 keeps infinities out, so that axis collapses to 0.
float SafeInverse(float v) { return v == 0 ? 0 : 1 / v; }

}  // namespace

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == childName) return c;
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = localRotation * Vector3::Scale(localScale, local) + localPosition;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // Undoes the outermost parent first, then this transform's move, rotation and scale: the reverse
  // order of TransformPoint.
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vector3 unrotated = localRotation.Inverse() * (p - localPosition);
  return {unrotated.x * SafeInverse(localScale.x), unrotated.y * SafeInverse(localScale.y),
          unrotated.z * SafeInverse(localScale.z)};
}

void Transform::SetPositionUnderParent(Vector3 world) { localPosition = parent_->InverseTransformPoint(world); }

Quaternion Transform::ParentedRotation() const { return parent_->rotation() * localRotation; }

void Transform::SetRotationUnderParent(Quaternion world) { localRotation = parent_->rotation().Inverse() * world; }

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf counts the transform itself, so this refuses self-parenting as well as a cycle,
  // which would make the upward walks endless.
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("cannot parent " + owner_->name() + " under its own child " + newParent->gameObject().name());
    return;
  }
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  bool wasActive = owner_->activeInHierarchy();

  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // The new parent's scale is divided out per axis: world 2 under a parent at 4 gives local 0.5.
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
    localScale = {worldScale.x * SafeInverse(ps.x), worldScale.y * SafeInverse(ps.y), worldScale.z * SafeInverse(ps.z)};
  }
  owner_->engine().OnParentChanged(*owner_, wasActive);
}

}  // namespace engine
