#include "platform/engine/engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/engine/log.h"

namespace engine {
namespace {

Engine*& CurrentEngine() {
  static Engine* current = nullptr;
  return current;
}

std::uint32_t SeedFrom(const EngineDef& def) {
  if (def.randomSeed != 0) return static_cast<std::uint32_t>(def.randomSeed);
  return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}


// The class name of a component for the log: unqualified, demangled where the ABI can.
std::string ComponentTypeName(const Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  const std::size_t templateStart = name.find('<');
  const std::size_t scope = name.rfind("::", templateStart);
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace

void Engine::LogHookException(const Component& c, const char* hook) {
  Log::EndedByException(ComponentTypeName(c) + "." + hook + " on \"" + c.name() + "\"");
}

Engine::Engine(Settings settings, EngineOptions options)
    : settings_(std::move(settings)),
      def_([&] {
        EngineDef def = ReadEngineDef(settings_);
        if (def.deviceId.empty()) def.deviceId = options.deviceId;
        return def;
      }()),
      app_(def_, settings_, options.dataDir, options.folderSync),
      random_(SeedFrom(def_)),
      scenes_(*this),
      tasks_(std::make_unique<TaskPool>(static_cast<unsigned>(std::max(def_.taskThreads, 1)))) {
  previous_ = CurrentEngine();
  CurrentEngine() = this;
  updaters_.Reserve(1024);
  lateUpdaters_.Reserve(64);
  pendingStart_.reserve(256);
  startBuffer_.reserve(256);
}

Engine::~Engine() {
  // Background work never touches objects (it hands results over through the main-thread queue
  // or a future), so the workers end while the objects go, and are joined before the extensions:
  // those may own state that work still running uses.
  tasks_->RequestStop();
  for (const auto& o : objects_)
    if (!o->transform().parent()) Destroy(*o);
  FlushDestroyed();
  // What the destruction callbacks made goes without callbacks; its routines first, while their
  // components still exist.
  routines_.Clear();
  invocations_.Clear();
  objects_.clear();
  tasks_->Shutdown();
  extensionBySlot_.clear();
  extensions_.clear();
  if (CurrentEngine() == this) CurrentEngine() = previous_;
}

std::size_t NextExtensionSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

Engine& Engine::Current() {
  Engine* e = CurrentEngine();
  if (!e) throw std::logic_error("no engine is running");
  return *e;
}

Engine* Engine::TryCurrent() { return CurrentEngine(); }

// ---------------------------------------------------------------------------------------------
// Frame

inline void Engine::EndOfFrame() {
  if (DestroysPending()) FlushDestroyed();
  scenes_.EndOfFrame();
  // What the new scene's Awake destroyed (a duplicate singleton) goes at once.
  if (DestroysPending()) FlushDestroyed();
  routines_.Reap();
}

void Engine::Tick(float dt, float realDt) {
  if (dt < 0) dt = 0;
  time_.realDeltaTime = realDt >= 0 ? realDt : 0;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;
  JoinUpdaters();  // components attached since the last frame's updates
  ScopedFlag frame(inFrame_);

  mainThread_.Drain();
  if (!pendingStart_.empty()) RunStarts();
  RunUpdates();
  routines_.Resume(time_, DestroysPending());
  if (invocations_.StageHasWork(time_.time)) invocations_.Run(time_.time);
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Tick(time_);
  RunLateUpdates();
  EndOfFrame();
}

// The list holds components enabled since the last frame that have not started: one disabled
// again before its Start leaves it (enabling it queues it again), so an idle scene full of
// inactive panels costs nothing here. A component enabled twice may be listed twice: started_
// keeps its Start to one call.
void Engine::RunStarts() {
  startBuffer_.swap(pendingStart_);
  for (Component* c : startBuffer_) {
    if (!c->started_ && c->enableCalled_ && c->isActiveAndEnabled() && !c->IsPendingDestroy() &&
        !c->owner_->IsPendingDestroy()) {
      c->started_ = true;
      RefreshHooks(*c);
      CallHook(*c, "Start", [c] { c->Start(); });
    } else if (!c->started_ && c->enableCalled_ && !c->IsPendingDestroy() && !c->owner_->IsPendingDestroy()) {
      pendingStart_.push_back(c);  // enabled but not yet active in hierarchy this frame
    }
  }
  startBuffer_.clear();
}

void Engine::RunUpdates() {
  updaters_.ForEachRunning([](Component& c) { CallHook(c, "Update", [&c] { c.Update(); }); });
}

// Components attached during the frame joined no list yet: they first run next frame, as in Update.
void Engine::RunLateUpdates() {
  lateUpdaters_.ForEachRunning([](Component& c) { CallHook(c, "LateUpdate", [&c] { c.LateUpdate(); }); });
}

void Engine::JoinUpdaters() {
  if (updaters_.NeedsJoin()) updaters_.Join();
  if (lateUpdaters_.NeedsJoin()) lateUpdaters_.Join();
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& o = *owned;
  ++hierarchyRevision_;
  o.sequence_ = nextObjectSequence_++;
  o.sceneIndex_ = scenes_.activeSceneIndex();
  o.slot_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    o.prefab_ = parent->gameObject().prefab_;
    o.transform_.SetParent(parent, false);
  }
  return o;
}

GameObject& Engine::CreatePrefab(std::string name) {
  GameObject& o = CreateObject(std::move(name));
  o.prefab_ = true;
  o.sceneIndex_ = -1;
  ++hierarchyRevision_;
  return o;
}

GameObject& Engine::CloneHierarchy(const GameObject& original, Transform* parent,
                                   std::unordered_map<const Object*, Object*>& map) {
  GameObject& copy = CreateObject(original.name(), nullptr);
  map[&original] = &copy;
  copy.activeSelf_ = original.activeSelf_;
  copy.layer = original.layer;
  copy.isStatic = original.isStatic;
  copy.transform_.localPosition = original.transform().localPosition;
  copy.transform_.localRotation = original.transform().localRotation;
  copy.transform_.localScale = original.transform().localScale;
  if (parent) copy.transform_.SetParent(parent, false);
  for (const auto& c : original.components()) {
    std::unique_ptr<Component> clone = c->Clone();
    map[c.get()] = clone.get();
    copy.Attach(std::move(clone));
  }
  for (Transform* child : original.transform().children()) CloneHierarchy(child->gameObject(), &copy.transform_, map);
  return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent, std::string name) {
  std::unordered_map<const Object*, Object*> map;
  GameObject* root = nullptr;
  {
    BuildScope scope(*this);
    root = &CloneHierarchy(original, parent, map);
    root->SetName(name.empty() ? original.name() + " (Clone)" : std::move(name));
    if (!parent) {
      root->transform_.localPosition = original.transform().position();
      root->transform_.localRotation = original.transform().rotation();
    }
    struct Remap : RefVisitor {
      std::unordered_map<const Object*, Object*>* map;
      Object* Map(Object* target) override {
        auto it = map->find(target);
        return it == map->end() ? target : it->second;
      }
    } remap;
    remap.map = &map;
    for (auto& [from, to] : map)
      if (auto* c = dynamic_cast<Component*>(to)) c->VisitRefs(remap);
  }
  return *root;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  ForSubtree(object.transform().root().gameObject(), [](GameObject& o) { o.sceneIndex_ = -1; });
}

GameObject* Engine::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (!o->prefab_ && !o->IsPendingDestroy() && o->name() == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

GameObject* Engine::FindAny(std::string_view name) const {
  if (GameObject* active = Find(name)) return active;
  for (const auto& o : objects_)
    if (!o->prefab_ && !o->IsPendingDestroy() && o->name() == name) return o.get();
  return nullptr;
}

GameObject* Engine::FindPath(std::string_view path) const {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (parts.empty() || parts[0].empty()) return nullptr;
  // Active roots first, so of two roots with the same name the one the player sees wins.
  for (bool activeOnly : {true, false}) {
    for (const auto& o : objects_) {
      if (o->prefab_ || o->IsPendingDestroy() || o->transform().parent() || o->name() != parts[0]) continue;
      if (activeOnly && !o->activeInHierarchy()) continue;
      GameObject* node = o.get();
      for (std::size_t i = 1; node && i < parts.size(); ++i) {
        Transform* t = node->transform().Find(parts[i]);
        node = t ? &t->gameObject() : nullptr;
      }
      if (node) return node;
    }
  }
  return nullptr;
}

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->prefab_ && !o->IsPendingDestroy() && !o->transform().parent()) out.push_back(o.get());
  return out;
}

std::size_t Engine::ObjectCount() const {
  std::size_t n = 0;
  for (const auto& o : objects_) n += o->prefab_ ? 0 : 1;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::OnComponentAttached(Component& c) {
  ++hierarchyRevision_;
  const Component::TypeHooks hooks = c.Hooks();
  c.executionOrder_ = hooks.executionOrder;
  if (hooks.update) updaters_.Add(c);
  if (hooks.lateUpdate) lateUpdaters_.Add(c);
  if (c.owner_->prefab_) return;
  if (buildDepth_ > 0) pendingWake_.push_back(&c);
  else if (c.owner_->activeInHierarchy()) Wake(c);
}

void Engine::Wake(Component& c) {
  if (c.owner_->prefab_ || c.IsPendingDestroy()) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    CallHook(c, "Awake", [&c] { c.Awake(); });
  }
  EnableIfReady(c);
}

void Engine::EnableIfReady(Component& c) {
  if (c.awoken_ && c.enabled_ && !c.enableCalled_ && !c.IsPendingDestroy() && c.owner_->activeInHierarchy()) {
    c.enableCalled_ = true;
    RefreshHooks(c);
    if (!c.started_) pendingStart_.push_back(&c);
    CallHook(c, "OnEnable", [&c] { c.OnEnable(); });
  }
}

void Engine::DisableIfEnabled(Component& c) {
  routines_.StopAll(c);  // also those started in Awake, before OnEnable ran
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  RefreshHooks(c);
  CallHook(c, "OnDisable", [&c] { c.OnDisable(); });
  c.enabledSubscriptions_.clear();
}

void Engine::EndBuild() {
  if (--buildDepth_ > 0) return;
  std::vector<Component*> batch;
  batch.swap(pendingWake_);
  for (Component* c : batch)
    if (c->owner_->activeInHierarchy()) Wake(*c);  // Wake is idempotent: a repeated entry does nothing
}

void Engine::OnEnabledChanged(Component& c) {
  if (c.enabled_) EnableIfReady(c);
  else DisableIfEnabled(c);
}

void Engine::OnActiveChanged(GameObject& object, bool wasActive) {
  ++hierarchyRevision_;
  if (object.prefab_ || wasActive == object.activeInHierarchy()) return;
  FollowActive(object);
}

// Brings the components of object, and of the descendants whose own flag lets them follow it, in
// line with whether they are active in the hierarchy now. The state is read afresh for each
// component, so a callback that switches the object back (OnEnable deactivating it) leaves every
// component as the final state says, not as the first change did.
void Engine::FollowActive(GameObject& object) {
  // By index: callbacks may add components and children.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (!object.activeInHierarchy())
      DisableIfEnabled(c);
    else if (buildDepth_ > 0 && !c.awoken_)
      pendingWake_.push_back(&c);  // wakes with the rest of the build, after its fields are set
    else
      Wake(c);
  }
  for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
    GameObject& child = object.transform_.children_[i]->gameObject();
    if (child.activeSelf_) FollowActive(child);
  }
}

void Engine::OnParentChanged(GameObject& object, bool wasActive) {
  if (Transform* p = object.transform_.parent()) {
    const int scene = p->gameObject().sceneIndex_;
    const bool prefab = p->gameObject().prefab_;
    ForSubtree(object, [scene, prefab](GameObject& o) {
      o.sceneIndex_ = scene;
      o.prefab_ = prefab;
    });
  }
  OnActiveChanged(object, wasActive);
}

// ---------------------------------------------------------------------------------------------
// Routines and invocations

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
  if (!routine.Valid()) return {};
  // Awake may start routines: the component is enabled and on an active object, if not yet OnEnable'd.
  const bool runnable = owner.awoken_ && owner.enabled_ && !owner.IsPendingDestroy() && owner.owner_->activeInHierarchy();
  if (!runnable) {
    Log::Error("routine not started: " + owner.name() + " is inactive or disabled");
    return {};
  }
  return routines_.Start(owner, std::move(routine), time_);
}

void Engine::StopRoutine(Component& owner, RoutineId id) { routines_.Stop(owner, id); }

void Engine::StopRoutines(Component& owner) { routines_.StopAll(owner); }

void Engine::Invoke(Component& owner, std::function<void()> fn, std::string_view name, float delay) {
  invocations_.Schedule(owner, std::move(fn), name, time_.time + std::max(0.0f, delay));
}

void Engine::CancelInvoke(Component& owner, std::string_view name, bool all) {
  if (all)
    invocations_.CancelAll(owner);
  else
    invocations_.Cancel(owner, name);
}

bool Engine::IsInvoking(const Component& owner, std::string_view name) const {
  return invocations_.IsPending(owner, name);
}

}  // namespace engine
