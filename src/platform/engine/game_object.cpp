/*
 * Activity depends on the whole parent chain; flag changes and attached components are recorded
 * here first, then reported to the engine.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  bool was = activeInHierarchy();
  activeSelf_ = value;
  engine_->OnActiveChanged(*this, was);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  // High bits hold the object's sequence, the low 20 the attach count: sequence 3, second
  // component gives 3 * 1048576 + 1 = 3145729.
  c.order_ = (sequence_ << 20) | nextComponentSequence_++;
  c.ownerDestroyed_ = IsPendingDestroy();
  components_.push_back(std::move(component));
  engine_->OnComponentAttached(c);
  return c;
}

}  // namespace engine
