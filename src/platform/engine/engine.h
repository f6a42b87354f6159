#pragma once
// The engine core: owns every object, runs the frame, keeps time, scenes and background work.
//
// Frame order of Tick(dt):
//   1. time          deltaTime = dt × timeScale
//   2. main thread   continuations posted by background work
//   3. start         Start for components that have not started and are enabled and active
//   4. update        Update for every started, enabled and active component whose type has one,
//                    in run order: by the type's execution order (lower first, default 0), then
//                    by creation order (component.h)
//   5. routines      resume routines whose wait is over (due exactly now counts as over)
//   6. invocations   delayed invocations that are due (at or before now), earliest first; one
//                    scheduled with no delay from stages 1-5 runs in this frame
//   7. subsystems    registered subsystems in registration order (tweens)
//   8. late update   LateUpdate, on the same terms and in the same run order as stage 4: after
//                    everything else of the frame has moved objects (HUD texts, then the camera
//                    brain, which places the main camera)
//   9. end of frame  deferred destruction, then scene loading and activation
// A component attached during a frame joins stages 4 and 8 from the next frame on.
//
// The orders that matter (execution_order.h), the highway's chain of one frame:
//   | order | Update                                 | LateUpdate                        |
//   |-------|----------------------------------------|-----------------------------------|
//   | -300  | touch buttons ramp from the pointer    |                                   |
//   | -200  | touch input reads them into the car    |                                   |
//   | -100  | the vehicle drives                     |                                   |
//   |    0  | everything else                        | everything else                   |
//   |  100  | the race reads the car: score, crashes | the race's HUD texts              |
//   | 1000  |                                        | the camera brain                  |
// So a press that lands between frames moves the car, and shows on the HUD, in the next frame.
// Everything here is main-thread only, except MainThreadQueue::Post and TaskPool::Submit.
//
// Error policy: a bug or bad data in one part of the game must not end the game. An exception that
// leaves a component hook (Awake, OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy), a
// routine, main-thread work, background work, a delayed invocation or a tween callback is logged
// at error level and goes no further; the rest of the frame runs. For a hook the line names the component's
// class and its object, "Mover.Update on \"Car\" ended by an exception: <message>"; the engine then
// carries on as if the hook had returned (a Start that threw counts as run), so an Update that
// threw is called again next frame. Calls the game makes into the engine with a bad argument
// (an unknown scene index, a tween without a setter) still throw to that caller.
// New code reports an expected failure as a value (engine::MaybeProblem, problem.h, or
// std::optional<T> / bool when there is nothing to say), not as an exception or an empty string.
// One Engine is current at a time (the last constructed and not yet destroyed).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_def.h"
#include "platform/engine/game_object.h"
#include "platform/engine/hook_list.h"
#include "platform/engine/invocation_scheduler.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/random.h"
#include "platform/engine/routine.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/settings.h"
#include "platform/engine/task_pool.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace engine {

// Per-frame work owned by a library on top of the core (the tween manager), run at stage 7.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void Tick(const Time& time) = 0;
};

struct EngineOptions {
  std::filesystem::path dataDir;  // where the device identifier lives; empty for none
  FolderSync* folderSync = nullptr;  // flushes a new device identifier's folder entry; null: at once
  // An identifier the caller made for this installation and is storing itself (a first run's), used
  // unless the settings name one; empty: read from dataDir, or made there.
  std::string deviceId;
};

class Engine {
 public:
  explicit Engine(Settings settings = Settings(), EngineOptions options = {});
  // Stops the task pool (work not started is dropped; running work sees its stop flag), destroys
  // every object with OnDisable and OnDestroy, then joins the pool's workers, which have ended
  // meanwhile, and destroys the extensions. Background work must not touch objects.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  void Tick(float dt) { Tick(dt, dt); }
  // realDt: the wall-clock seconds since the host's previous frame (Time::realDeltaTime), for a
  // host whose fixed steps can fall behind real time.
  void Tick(float dt, float realDt);

  // Objects -------------------------------------------------------------------------------------
  // The object belongs to its parent's scene, or to the active one. Made before any scene has
  // loaded, it belongs to none and is kept across loads like a DontDestroyOnLoad object.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // A template object for Instantiate: never wakes, never found by lookups, kept across loads.
  // Children created under it are templates too.
  GameObject& CreatePrefab(std::string name);
  // Deep copy of original's hierarchy; Refs inside it point into the copy. Named "<name> (Clone)"
  // unless a name is given. The copy wakes at once (unless inside a build scope).
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr, std::string name = {});
  // Deferred: from now on the object and its subtree count as destroyed (no Start, Update, routine
  // or delayed call; lookups skip them) and are removed at the end of the frame, children first
  // (OnDisable, OnDestroy); Refs to them then read null. One moved out of the subtree meanwhile
  // still goes. Destroying twice does nothing.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Keeps the object's whole root hierarchy across scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // Active objects of the loaded scenes and the persistent set, in creation order.
  GameObject* Find(std::string_view name) const;
  // "A/B/C": a root named A, its child B, its child C (inactive ones included).
  GameObject* FindPath(std::string_view path) const;
  // First object of that name anywhere, active ones first.
  GameObject* FindAny(std::string_view name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  std::vector<GameObject*> RootObjects() const;
  // Calls visit(GameObject&) for each root object, in the order RootObjects lists them, without
  // building a list (the per-frame form). visit must not make or destroy objects.
  // Calls visit(GameObject&) for every live scene object (roots and children, inactive ones
  // included; not prefabs), without building a list. visit must not make or destroy objects.
  template <class Visit>
  void ForEachObject(Visit&& visit) const {
    for (const auto& o : objects_)
      if (!o->isPrefab() && !o->IsPendingDestroy()) visit(*o);
  }
  template <class Visit>
  void ForEachRootObject(Visit&& visit) const {
    for (const auto& o : objects_)
      if (!o->isPrefab() && !o->IsPendingDestroy() && !o->transform().parent()) visit(*o);
  }
  std::size_t ObjectCount() const;
  // Changes whenever a lookup by type could answer differently: an object or component made or
  // marked for destruction, an object freed, (de)activated or re-parented (renames do not count:
  // cache by type, not by name). A component that caches what it found keeps the revision beside
  // it and looks again only when it moved, instead of scanning every frame; a cached pointer is
  // safe while the revision is unchanged.
  std::uint64_t HierarchyRevision() const { return hierarchyRevision_; }

  // Defers Awake/OnEnable of everything created inside the scope until it closes, so builders can
  // set fields first. Scopes nest; the outermost close wakes the batch in creation order.
  class BuildScope {
   public:
    explicit BuildScope(Engine& e) : engine_(e) { ++engine_.buildDepth_; }
    ~BuildScope() { engine_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& engine_;
  };

  // Services --------------------------------------------------------------------------------------
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Application& app() { return app_; }
  const Settings& settings() const { return settings_; }
  // What the engine took from its settings when it was made (engine_def.h).
  const EngineDef& definition() const { return def_; }
  Random& random() { return random_; }
  SceneManager& scenes() { return scenes_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  TaskPool& tasks() { return *tasks_; }
  bool BackgroundBusy() const { return tasks_->InFlight() > 0; }
  // Blocks until no background work is in flight or the deadline passes; true when idle.
  bool WaitBackgroundIdleUntil(std::chrono::steady_clock::time_point deadline) {
    return tasks_->WaitIdleUntil(deadline);
  }

  // One instance of T per engine, made on first use and ticked at stage 7 when it is a Subsystem.
  template <class T>
  T& Extension();

  // Services the host provides, under the interface the game asks for: services::RemoteConfigClient,
  // PushMessagingClient, PurchasingBackend (reached through services::Purchasing), PrimaryAds and
  // RewardBasedVideoAd (through services::Ads), and store::PrefsStore. (Game code reads the
  // preferences through store::Prefs, which uses the store attached to it; session::LocalSession
  // attaches and provides the same one.) Not owned: a service must outlive the engine or be
  // withdrawn first with Provide<T>(nullptr). Service<T>() is null until provided. Main thread.
  template <class T>
  void Provide(T* service) {
    const std::uint64_t generation = ++serviceGenerations_;
    for (ProvidedService& s : services_)
      if (s.type == std::type_index(typeid(T))) {
        s.service = service;
        s.generation = generation;
        return;
      }
    services_.push_back({std::type_index(typeid(T)), service, generation});
  }
  template <class T>
  T* Service() const {
    for (const ProvidedService& s : services_)
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.service);
    return nullptr;
  }
  // Changes at every Provide<T>, also when the new service sits where an earlier one did: what a
  // component keeps from a service (handles it handed out) is valid while this is unchanged.
  // 0 before the first Provide<T>.
  template <class T>
  std::uint64_t ServiceGeneration() const {
    for (const ProvidedService& s : services_)
      if (s.type == std::type_index(typeid(T))) return s.generation;
    return 0;
  }

  // Routines that have started and not yet ended (started through Component::StartRoutine).
  std::size_t RunningRoutineCount() const { return routines_.RunningCount(); }

  // False when no object or component is pending destruction (IsPendingDestroy() is false for
  // all): from a Destroy call until the end of that frame's removal it is true. Per-frame loops
  // that skip what is being destroyed test this once instead of every element.
  bool DestroysPending() const { return flushing_ || !destroyQueue_.empty() || !componentDestroyQueue_.empty(); }

 private:
  // The engine's internal surface: what Component, GameObject and Transform call on it, and the
  // scene manager's access to the object list. Game code goes through those classes instead.
  friend class Component;
  friend class GameObject;
  friend class Transform;
  friend class SceneManager;

  // Routines and invocations (Component::StartRoutine, Component::Invoke ...).
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(Component& owner, RoutineId id);
  void StopRoutines(Component& owner);
  void Invoke(Component& owner, std::function<void()> fn, std::string_view name, float delay);
  void CancelInvoke(Component& owner, std::string_view name, bool all);
  bool IsInvoking(const Component& owner, std::string_view name) const;

  template <class T>
  [[gnu::noinline]] T& MakeExtension(std::size_t slot);

  // Lifecycle plumbing, called when a component is attached or enabled, an object (de)activated or
  // reparented.
  void OnComponentAttached(Component& c);
  void OnActiveChanged(GameObject& object, bool wasActiveInHierarchy);
  void OnEnabledChanged(Component& c);
  void OnParentChanged(GameObject& object, bool wasActiveInHierarchy);

  // Calls fn on object and everything under it, parents before children. fn must not reparent.
  template <class F>
  static void ForSubtree(GameObject& object, F&& fn) {
    fn(object);
    for (Transform* child : object.transform().children()) ForSubtree(child->gameObject(), fn);
  }

  // Lifecycle (engine.cpp).
  void EndBuild();
  void Wake(Component& c);
  void EnableIfReady(Component& c);
  void DisableIfEnabled(Component& c);
  void FollowActive(GameObject& object);
  void RunStarts();
  // After any change of what Component::RunsHooks reads: the hook lists follow.
  void RefreshHooks(Component& c) {
    updaters_.Refresh(c);
    lateUpdaters_.Refresh(c);
  }
  void RunUpdates();
  void RunLateUpdates();
  void JoinUpdaters();
  void EndOfFrame();
  GameObject& CloneHierarchy(const GameObject& original, Transform* parent,
                             std::unordered_map<const Object*, Object*>& map);

  // Destruction (engine_destruction.cpp).
  void FlushDestroyed();
  static void CollectMarked(GameObject& object, std::vector<GameObject*>& out);
  void RunDestroyCallbacks(std::span<GameObject* const> subtree);
  void Remove(const std::vector<Component*>& components, const std::vector<GameObject*>& objects);
  void DestroyAllSceneObjects();

  // The error policy for component hooks (see the top of this header): the hook runs; an exception
  // it throws is logged and stops there.
  template <class F>
  static void CallHook(Component& c, const char* hook, F&& call) {
    try {
      call();
    } catch (...) {
      LogHookException(c, hook);
    }
  }
  // Inside a catch block: "<Type>.<hook> on \"<object>\" ended by an exception: <message>".
  static void LogHookException(const Component& c, const char* hook);

  // Sets a flag for the length of a scope, also when an exception leaves it.
  class ScopedFlag {
   public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

   private:
    bool& flag_;
  };

  Settings settings_;
  EngineDef def_;  // settings_ read once (engine_def.h)
  Time time_;
  Application app_;
  Random random_;
  MainThreadQueue mainThread_;
  SceneManager scenes_;
  RoutineScheduler routines_;
  InvocationScheduler invocations_;

  // Every object, in creation order; an object's slot_ is its index. No holes outside Remove.
  std::vector<std::unique_ptr<GameObject>> objects_;
  // The components Update and LateUpdate run on, in run order; joined at the start of each frame.
  HookList updaters_{&Component::updateSlot_};
  HookList lateUpdaters_{&Component::lateUpdateSlot_};
  std::vector<Component*> pendingStart_;  // woken, Start not yet run
  std::vector<Component*> startBuffer_;
  std::vector<Component*> pendingWake_;  // attached inside a build scope
  std::vector<GameObject*> destroyQueue_;  // every object marked, parents before children
  std::vector<Component*> componentDestroyQueue_;
  // Owned in creation order (destroyed in it); extensionBySlot_ finds them by ExtensionSlot<T>().
  std::vector<std::unique_ptr<void, void (*)(void*)>> extensions_;
  std::vector<void*> extensionBySlot_;
  std::vector<Subsystem*> subsystems_;
  struct ProvidedService {
    std::type_index type;
    void* service;
    std::uint64_t generation;
  };
  std::vector<ProvidedService> services_;
  std::uint64_t serviceGenerations_ = 0;
  int buildDepth_ = 0;
  bool inFrame_ = false;
  bool flushing_ = false;
  std::uint64_t nextObjectSequence_ = 1;
  std::uint64_t hierarchyRevision_ = 0;
  Engine* previous_ = nullptr;
  // Joined first on destruction, before any object or service its work could touch goes away.
  std::unique_ptr<TaskPool> tasks_;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  for (const auto& o : objects_) {
    if (o->prefab_ || o->IsPendingDestroy()) continue;
    if (!includeInactive && !o->activeInHierarchy()) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& o : objects_) {
    if (o->prefab_ || o->IsPendingDestroy()) continue;
    if (!includeInactive && !o->activeInHierarchy()) continue;
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

// A small number per extension type, the same in every engine, so that a look-up is an index:
// no type names are compared (Extension runs inside frames: the camera registry, the tween manager).
std::size_t NextExtensionSlot();
template <class T>
std::size_t ExtensionSlot() {
  static const std::size_t slot = NextExtensionSlot();
  return slot;
}

// Inline: asked for inside frames, where the extension exists; making it is the call below.
template <class T>
T& Engine::Extension() {
  const std::size_t slot = ExtensionSlot<T>();
  if (slot < extensionBySlot_.size() && extensionBySlot_[slot] != nullptr) [[likely]]
    return *static_cast<T*>(extensionBySlot_[slot]);
  return MakeExtension<T>(slot);
}

template <class T>
T& Engine::MakeExtension(std::size_t slot) {
  auto* made = new T(*this);
  extensions_.emplace_back(made, [](void* p) { delete static_cast<T*>(p); });
  if (slot >= extensionBySlot_.size()) extensionBySlot_.resize(slot + 1, nullptr);
  extensionBySlot_[slot] = made;
  if constexpr (std::is_base_of_v<Subsystem, T>) subsystems_.push_back(made);
  return *made;
}

template <class T>
void Component::Invoke(void (T::*member)(), std::string_view name, float delay) {
  T* self = static_cast<T*>(this);
  Invoke(std::function<void()>([self, member] { (self->*member)(); }), name, delay);
}

// Shorthands used by game code, acting on the current engine.
inline Time& GameTime() { return Engine::Current().time(); }
inline Application& App() { return Engine::Current().app(); }

}  // namespace engine
