#pragma once
// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy.
// World values are composed from the parents on each read (hierarchies here are shallow).
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<std::size_t>(i)); }
  Transform* Find(std::string_view childName) const;  // direct child by name
  Transform& root();
  bool IsChildOf(const Transform& other) const;  // true for itself too

  // worldPositionStays keeps the world position, rotation and scale; otherwise the local values
  // are kept and the world ones follow the new parent.
  void SetParent(Transform* newParent, bool worldPositionStays = true);

  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale = Vector3::One();

  // Inline for a root (most of what moves every frame: cameras, cars); through the parents otherwise.
  Vector3 position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }
  void SetPosition(Vector3 world) {
    if (parent_) SetPositionUnderParent(world);
    else localPosition = world;
  }
  Quaternion rotation() const { return parent_ ? ParentedRotation() : localRotation; }
  void SetRotation(Quaternion world) {
    if (parent_) SetRotationUnderParent(world);
    else localRotation = world;
  }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion r) {
    SetPosition(p);
    SetRotation(r);
  }
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }

 private:
  friend class Engine;
  void SetPositionUnderParent(Vector3 world);
  Quaternion ParentedRotation() const;
  void SetRotationUnderParent(Quaternion world);
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
