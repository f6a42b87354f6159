#pragma once
// Components: the game's behaviour, attached to GameObjects and called by the engine.
//
// Lifecycle (per component):
//   Awake      once, when the component exists and its object is active in the hierarchy. Scene
//              builders set fields before it runs; AddComponent outside a build runs it at once.
//   OnEnable   after Awake, and each time the component becomes enabled and active again.
//   Start      once, just before the component's first Update (in the frame's start stage).
//   Update     each frame while enabled and active.
//   LateUpdate each frame after every Update, routine, invocation and tween of the frame (cameras
//              read the poses the frame has settled on); same conditions as Update.
//   OnDisable  each time it stops being enabled and active, and before OnDestroy.
//   OnDestroy  once, when the engine removes it at the end of the frame of Destroy (only if it woke).
// Run order of Update and LateUpdate: by the component type's execution order, lower first, then
// by creation order (objects in creation order, within an object the order components were added).
// A type sets its order with a public `static constexpr int kExecutionOrder = N;` (default 0, and a
// type inherits its base's); the highway's chain is in execution_order.h. The engine calls Update
// and LateUpdate only on components whose type overrides them (Behaviour finds out at compile time).
// Disabling or destroying a component stops its routines; its delayed invocations are dropped when
// it is destroyed. Subscriptions handed to KeepWhileEnabled (in OnEnable) are dropped right after
// OnDisable, so a component subscribes in OnEnable and needs no matching unsubscribe.
//
// Every concrete component derives from Behaviour<Derived> (or Behaviour<Derived, Base>) so the
// engine can copy it; fields that are Refs into the copied hierarchy are remapped through VisitRefs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <functional>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/subscription.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Component;

// Visits the Ref fields of a component so a copy's references can be pointed into the copy.
class RefVisitor {
 public:
  virtual ~RefVisitor() = default;
  template <class T>
  void operator()(Ref<T>& ref) {
    Object* target = ref.Get();
    Object* mapped = Map(target);
    if (mapped != target) ref.Reset(dynamic_cast<T*>(mapped));
  }
  // Returns the object the reference should point to (the same object when not remapped).
  virtual Object* Map(Object* target) = 0;
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Starts a routine on this component; it runs at once up to its first wait.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Calls member after delay seconds of game time; name is kept for logs and cancelling.
  template <class T>
  void Invoke(void (T::*member)(), std::string_view name, float delay);
  void Invoke(std::function<void()> fn, std::string_view name, float delay);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Keeps a subscription until the component is next disabled (or destroyed); call it from OnEnable:
  //   KeepWhileEnabled(GameplayCamController::onCompleteIntroGamplayCutScene.Connect(
  //       Handler::Bind<&GameplayUIFold::OnCompleteIntroCutscene>(this)));
  void KeepWhileEnabled(Subscription subscription) { enabledSubscriptions_.push_back(std::move(subscription)); }

  // Engine hooks; see the lifecycle above.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual void VisitRefs(RefVisitor&) {}

  // What the engine reads of a component's type once, when the component is attached.
  struct TypeHooks {
    bool update = true;       // the type overrides Update
    bool lateUpdate = true;   // the type overrides LateUpdate
    int executionOrder = 0;
  };
  virtual TypeHooks Hooks() const { return {}; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class HookList;
  friend class RoutineScheduler;
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
  // Update and LateUpdate order: execution order, then creation order.
  static bool RunsBefore(const Component& a, const Component& b) {
    return a.executionOrder_ != b.executionOrder_ ? a.executionOrder_ < b.executionOrder_ : a.order_ < b.order_;
  }
  // Whether Update and LateUpdate run on it now (the engine's hook lists keep a copy: every change
  // of these flags goes through Engine::RefreshHooks).
  bool RunsHooks() const { return started_ && enableCalled_ && !IsPendingDestroy() && !ownerDestroyed_; }

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not since
  bool started_ = false;
  bool removing_ = false;  // in the batch the engine is removing: about to be freed
  // The owner is marked for destruction: a copy of owner_->IsPendingDestroy() kept here, so that
  // the per-frame lists test the component alone and do not touch every owner's cache line.
  bool ownerDestroyed_ = false;
  std::uint64_t order_ = 0;  // (object sequence, component sequence) packed: creation order
  int executionOrder_ = 0;   // the type's, read when attached
  std::size_t updateSlot_ = kNoSlot;      // index in the engine's Update list, once it joined
  std::size_t lateUpdateSlot_ = kNoSlot;  // index in the engine's LateUpdate list, once it joined
  std::uint32_t routineCount_ = 0;   // see RoutineScheduler
  std::vector<Subscription> enabledSubscriptions_;  // see KeepWhileEnabled; not copied
};

template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  Component::TypeHooks Hooks() const override {
    // &Derived::Update names Component::Update unless Derived or a base between overrides it.
    Component::TypeHooks hooks;
    hooks.update = !std::is_same_v<decltype(&Derived::Update), void (Component::*)()>;
    hooks.lateUpdate = !std::is_same_v<decltype(&Derived::LateUpdate), void (Component::*)()>;
    if constexpr (requires { Derived::kExecutionOrder; }) hooks.executionOrder = Derived::kExecutionOrder;
    return hooks;
  }
};

}  // namespace engine
