/*
 * Forwards a component's requests to the engine reached through its owning GameObject, passing the
 * component itself along so routines and delayed calls are tracked per component. These forwarders
 * dereference owner_ unchecked, so they need an attached component.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"

namespace engine {

// Lifecycle flags, owner, order, list slots and subscriptions keep their defaults, so a clone goes
// through Awake, OnEnable and Start itself.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Without an owner only the flag changes; the engine reads it when waking the component.
  if (owner_) owner_->engine().OnEnabledChanged(*this);
}

// False during Awake, and already false inside OnDisable.
bool Component::isActiveAndEnabled() const { return enabled_ && enableCalled_ && owner_ && owner_->activeInHierarchy(); }

RoutineId Component::StartRoutine(Routine routine) { return engine().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { engine().StopRoutine(*this, id); }
void Component::StopAllRoutines() { engine().StopRoutines(*this); }

void Component::Invoke(std::function<void()> fn, std::string_view name, float delay) {
  engine().Invoke(*this, std::move(fn), name, delay);
}
void Component::CancelInvoke(std::string_view name) { engine().CancelInvoke(*this, name, false); }
void Component::CancelInvoke() { engine().CancelInvoke(*this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return engine().IsInvoking(*this, name); }

}  // namespace engine
