#include "platform/engine/engine.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/engine/log.h"

namespace engine {
namespace {

Engine*& CurrentEngine() {
  static Engine* current = nullptr;
  return current;
}

std::uint32_t SeedFrom(const Settings& s) {
  int seed = s.Has("randomSeed") ? s.GetInt("randomSeed") : 0;
  if (seed != 0) return static_cast<std::uint32_t>(seed);
  return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

unsigned ThreadsFrom(const Settings& s) {
  int n = s.Has("taskThreads") ? s.GetInt("taskThreads") : 2;
  return n > 0 ? static_cast<unsigned>(n) : 1u;
}

template <class T>
void EraseValue(std::vector<T*>& v, T* value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

void CollectPostOrder(GameObject& o, std::vector<GameObject*>& out) {
  for (Transform* child : o.transform().children()) CollectPostOrder(child->gameObject(), out);
  out.push_back(&o);
}

void MarkSubtree(GameObject& o, const std::function<void(GameObject&)>& fn) {
  fn(o);
  for (Transform* child : o.transform().children()) MarkSubtree(child->gameObject(), fn);
}

}  // namespace

Engine::Engine(Settings settings, EngineOptions options)
    : settings_(std::move(settings)),
      app_(settings_, options.dataDir),
      random_(SeedFrom(settings_)),
      scenes_(*this),
      tasks_(std::make_unique<TaskPool>(ThreadsFrom(settings_))) {
  previous_ = CurrentEngine();
  CurrentEngine() = this;
  components_.reserve(1024);
  pendingStart_.reserve(256);
  startBuffer_.reserve(256);
}

Engine::~Engine() {
  tasks_->Shutdown();
  for (auto& o : objects_)
    if (o && !o->transform().parent()) Destroy(*o);
  FlushDestroyed();
  for (auto& r : routines_)
    if (r->top) r->top.destroy();
  routines_.clear();
  invocations_.clear();
  objects_.clear();
  extensions_.clear();
  if (CurrentEngine() == this) CurrentEngine() = previous_;
}

Engine& Engine::Current() {
  Engine* e = CurrentEngine();
  if (!e) throw std::logic_error("no engine is running");
  return *e;
}

Engine* Engine::TryCurrent() { return CurrentEngine(); }

// ---------------------------------------------------------------------------------------------
// Frame

void Engine::Tick(float dt) {
  if (dt < 0) dt = 0;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;
  inFrame_ = true;

  mainThread_.Drain();
  RunStarts();
  RunUpdates();
  RunRoutines();
  RunInvocations();
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Tick(time_);
  EndOfFrame();
  inFrame_ = false;
}

void Engine::RunStarts() {
  startBuffer_.swap(pendingStart_);
  for (Component* c : startBuffer_) {
    if (c->started_ || !c->owner_) continue;
    if (c->isActiveAndEnabled() && !c->IsPendingDestroy() && !c->owner_->IsPendingDestroy()) {
      c->started_ = true;
      c->Start();
    } else {
      pendingStart_.push_back(c);
    }
  }
  startBuffer_.clear();
}

void Engine::RunUpdates() {
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->enableCalled_ && !c->IsPendingDestroy() && !c->owner_->IsPendingDestroy()) c->Update();
  }
}

void Engine::RunRoutines() {
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->stopped || !e->top || e->top.done()) continue;
    // Like updates, routines of something destroyed this frame do not run again before it goes.
    if (e->owner->IsPendingDestroy() || e->owner->owner_->IsPendingDestroy()) continue;
    RoutineState& s = e->state;
    bool ready = false;
    switch (s.wait) {
      case RoutineState::Wait::None: ready = false; break;
      case RoutineState::Wait::Frame: ready = time_.frameCount >= s.resumeFrame; break;
      case RoutineState::Wait::Seconds: ready = time_.frameCount >= s.resumeFrame && time_.time >= s.resumeAt; break;
      case RoutineState::Wait::Until: ready = time_.frameCount >= s.resumeFrame && s.until && UntilHolds(*e); break;
    }
    if (ready && !e->stopped) ResumeRoutine(*e);
  }
  ReapRoutines();
}

bool Engine::UntilHolds(RoutineEntry& e) {
  try {
    return e.state.until();
  } catch (const std::exception& ex) {
    Log::Error(std::string("routine ended by an exception: ") + ex.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
  e.stopped = true;
  return false;
}

void Engine::ResumeRoutine(RoutineEntry& e) {
  e.state.wait = RoutineState::Wait::None;
  e.state.until = nullptr;
  CurrentRoutineClock() = {time_.time, time_.frameCount};
  e.running = true;
  std::coroutine_handle<> h = e.state.current;
  h.resume();
  e.running = false;
  if (e.stopped && e.top) {
    e.top.destroy();
    e.top = {};
  }
}

void Engine::ReapRoutines() {
  auto dead = [](const std::unique_ptr<RoutineEntry>& e) {
    if (e->running) return false;
    if (e->stopped || !e->top || e->top.done()) {
      if (e->top) e->top.destroy();
      e->top = {};
      return true;
    }
    return false;
  };
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), dead), routines_.end());
}

void Engine::RunInvocations() {
  inInvocationStage_ = true;
  for (auto& inv : invocations_) {
    if (inv.due > time_.time) break;  // sorted by due time
    if (inv.done) continue;
    inv.done = true;
    if (inv.ownerToken.expired() || inv.owner->IsPendingDestroy() || inv.owner->owner_->IsPendingDestroy()) continue;
    inv.fn();
  }
  inInvocationStage_ = false;
  invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(), [](const Invocation& i) { return i.done; }),
                     invocations_.end());
  for (auto& inv : newInvocations_) {
    auto at = std::upper_bound(invocations_.begin(), invocations_.end(), inv, [](const Invocation& a, const Invocation& b) {
      return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
    });
    invocations_.insert(at, std::move(inv));
  }
  newInvocations_.clear();
}

void Engine::EndOfFrame() {
  FlushDestroyed();
  scenes_.EndOfFrame();
  FlushDestroyed();
  // Registered after activation so the new scene's components update in the next frame.
  for (Component* c : incoming_) RegisterComponent(*c);
  incoming_.clear();
  ReapRoutines();
  if (objectsDirty_) {
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    objectsDirty_ = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& o = *owned;
  o.sequence_ = nextObjectSequence_++;
  o.sceneIndex_ = scenes_.activeSceneIndex();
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

void Engine::Destroy(GameObject& object) {
  if (object.IsPendingDestroy()) return;
  MarkSubtree(object, [](GameObject& o) { o.pendingDestroy_ = true; });
  destroyQueue_.push_back(&object);
}

void Engine::Destroy(Component& component) {
  if (component.IsPendingDestroy() || (component.owner_ && component.owner_->IsPendingDestroy())) return;
  component.pendingDestroy_ = true;
  componentDestroyQueue_.push_back(&component);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  MarkSubtree(object.transform().root().gameObject(), [](GameObject& o) { o.sceneIndex_ = -1; });
}

void Engine::FlushDestroyed() {
  std::vector<GameObject*> order;
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) DestroyComponentNow(*c);

    std::vector<GameObject*> roots;
    roots.swap(destroyQueue_);
    for (GameObject* root : roots) {
      // A root may already be gone with an ancestor destroyed earlier in this batch.
      auto alive = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == root; });
      if (alive == objects_.end()) continue;
      order.clear();
      CollectPostOrder(*root, order);
      for (GameObject* o : order)
        for (std::size_t i = 0; i < o->components_.size(); ++i) DisableIfEnabled(*o->components_[i]);
      for (GameObject* o : order)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
          Component& c = *o->components_[i];
          if (c.awoken_) {
            c.awoken_ = false;
            c.OnDestroy();
          }
        }
      if (Transform* p = root->transform_.parent()) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root->transform_), siblings.end());
        root->transform_.parent_ = nullptr;
      }
      for (GameObject* o : order) DestroyNow(*o);
    }
  }
}

void Engine::DestroyComponentNow(Component& c) {
  GameObject* owner = c.owner_;
  if (!owner) return;
  DisableIfEnabled(c);
  if (c.awoken_) {
    c.awoken_ = false;
    c.OnDestroy();
  }
  StopRoutines(c);
  auto it = std::lower_bound(components_.begin(), components_.end(), &c, [](Component* a, Component* b) {
    if (!a) return false;
    return a->order_ < b->order_;
  });
  auto hit = std::find(components_.begin(), components_.end(), &c);
  (void)it;
  if (hit != components_.end()) {
    *hit = nullptr;
    componentsDirty_ = true;
  }
  EraseValue(incoming_, &c);
  EraseValue(pendingStart_, &c);
  EraseValue(pendingWake_, &c);
  auto& list = owner->components_;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }), list.end());
}

void Engine::DestroyNow(GameObject& o) {
  for (auto& c : o.components_) {
    StopRoutines(*c);
    auto hit = std::find(components_.begin(), components_.end(), c.get());
    if (hit != components_.end()) {
      *hit = nullptr;
      componentsDirty_ = true;
    }
    EraseValue(incoming_, c.get());
    EraseValue(pendingStart_, c.get());
    EraseValue(pendingWake_, c.get());
  }
  if (Transform* parent = o.transform_.parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &o.transform_), siblings.end());
    o.transform_.parent_ = nullptr;
  }
  for (auto& p : objects_) {
    if (p.get() == &o) {
      // Children made by the callbacks above were not in the batch: they go in the next one.
      for (Transform* child : o.transform_.children_) {
        child->parent_ = nullptr;
        Destroy(child->gameObject());
      }
      o.transform_.children_.clear();
      p.reset();
      objectsDirty_ = true;
      return;
    }
  }
}

void Engine::DestroyAllSceneObjects() {
  for (auto& o : objects_) {
    if (!o || o->prefab_ || o->sceneIndex_ == -1 || o->transform().parent()) continue;
    Destroy(*o);
  }
  FlushDestroyed();
}

GameObject* Engine::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o && !o->prefab_ && !o->IsPendingDestroy() && o->name() == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

GameObject* Engine::FindAny(std::string_view name) const {
  if (GameObject* active = Find(name)) return active;
  for (const auto& o : objects_)
    if (o && !o->prefab_ && !o->IsPendingDestroy() && o->name() == name) return o.get();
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
  GameObject* best = nullptr;
  for (int pass = 0; pass < 2 && !best; ++pass) {
    for (const auto& o : objects_) {
      if (!o || o->prefab_ || o->IsPendingDestroy() || o->transform().parent() || o->name() != parts[0]) continue;
      if (pass == 0 && !o->activeInHierarchy()) continue;
      GameObject* node = o.get();
      for (std::size_t i = 1; node && i < parts.size(); ++i) {
        Transform* t = node->transform().Find(parts[i]);
        node = t ? &t->gameObject() : nullptr;
      }
      if (node) {
        best = node;
        break;
      }
    }
  }
  return best;
}

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o && !o->prefab_ && !o->IsPendingDestroy() && !o->transform().parent()) out.push_back(o.get());
  return out;
}

std::size_t Engine::ObjectCount() const {
  std::size_t n = 0;
  for (const auto& o : objects_) n += (o && !o->prefab_) ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::RegisterComponent(Component& c) {
  // The ordered insert below needs the list without the holes destruction leaves.
  if (componentsDirty_) {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    componentsDirty_ = false;
  }
  auto at = std::upper_bound(components_.begin(), components_.end(), &c,
                             [](Component* a, Component* b) { return a->order_ < b->order_; });
  components_.insert(at, &c);
}

void Engine::OnComponentAttached(Component& c) {
  if (inFrame_) incoming_.push_back(&c);
  else RegisterComponent(c);
  if (c.owner_->prefab_) return;
  if (buildDepth_ > 0) pendingWake_.push_back(&c);
  else if (c.owner_->activeInHierarchy()) Wake(c);
}

void Engine::Wake(Component& c) {
  if (c.owner_->prefab_ || c.IsPendingDestroy()) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    pendingStart_.push_back(&c);
    c.Awake();
  }
  EnableIfReady(c);
}

void Engine::EnableIfReady(Component& c) {
  if (c.awoken_ && c.enabled_ && !c.enableCalled_ && !c.IsPendingDestroy() && c.owner_->activeInHierarchy()) {
    c.enableCalled_ = true;
    c.OnEnable();
  }
}

void Engine::DisableIfEnabled(Component& c) {
  StopRoutines(c);  // also those started in Awake, before OnEnable ran
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  c.OnDisable();
}

void Engine::EndBuild() {
  if (--buildDepth_ > 0) return;
  std::vector<Component*> batch;
  batch.swap(pendingWake_);
  for (Component* c : batch)
    if (c->owner_ && c->owner_->activeInHierarchy()) Wake(*c);
}

void Engine::OnEnabledChanged(Component& c) {
  if (c.enabled_) EnableIfReady(c);
  else DisableIfEnabled(c);
}

void Engine::OnActiveChanged(GameObject& object, bool wasActive) {
  bool nowActive = object.activeInHierarchy();
  if (wasActive == nowActive || object.prefab_) return;
  // Only the objects whose own flag allows it change with their ancestor.
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (&o != &object && !o.activeSelf_) return;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (nowActive) {
        if (buildDepth_ > 0 && !c.awoken_) {
          // Wakes with the rest of the build, after its fields are set.
          if (std::find(pendingWake_.begin(), pendingWake_.end(), &c) == pendingWake_.end()) pendingWake_.push_back(&c);
          continue;
        }
        Wake(c);
      } else {
        DisableIfEnabled(c);
      }
    }
    for (std::size_t i = 0; i < o.transform_.children_.size(); ++i) visit(o.transform_.children_[i]->gameObject());
  };
  visit(object);
}

void Engine::OnParentChanged(GameObject& object, bool wasActive) {
  if (Transform* p = object.transform_.parent()) {
    int scene = p->gameObject().sceneIndex_;
    bool prefab = p->gameObject().prefab_;
    MarkSubtree(object, [&](GameObject& o) {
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
  const bool runnable = owner.owner_ && owner.awoken_ && owner.enabled_ && !owner.IsPendingDestroy() &&
                        owner.owner_->activeInHierarchy();
  if (!runnable) {
    Log::Error("routine not started: " + owner.name() + " is inactive or disabled");
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->owner = &owner;
  entry->ownerToken = owner.Token();
  entry->top = routine.Release();
  entry->top.promise().state = &entry->state;
  entry->state.current = entry->top;
  entry->id = nextRoutineId_++;
  RoutineEntry& e = *entry;
  routines_.push_back(std::move(entry));
  ResumeRoutine(e);
  return RoutineId{e.id};
}

void Engine::StopRoutine(Component& owner, RoutineId id) {
  for (auto& e : routines_) {
    if (e->owner != &owner || e->id != id.value || e->stopped) continue;
    e->stopped = true;
    if (!e->running && e->top) {
      e->top.destroy();
      e->top = {};
    }
  }
}

void Engine::StopRoutines(Component& owner) {
  for (auto& e : routines_) {
    if (e->owner != &owner || e->stopped) continue;
    e->stopped = true;
    if (!e->running && e->top) {
      e->top.destroy();
      e->top = {};
    }
  }
}

std::size_t Engine::RunningRoutineCount() const {
  std::size_t n = 0;
  for (const auto& e : routines_) n += (!e->stopped && e->top && !e->top.done()) ? 1 : 0;
  return n;
}

void Engine::Invoke(Component& owner, std::function<void()> fn, std::string_view name, float delay) {
  Invocation inv{&owner, owner.Token(), std::move(fn), std::string(name), time_.time + std::max(0.0f, delay),
                 nextInvocationSequence_++};
  if (inInvocationStage_) {
    newInvocations_.push_back(std::move(inv));
    return;
  }
  auto at = std::upper_bound(invocations_.begin(), invocations_.end(), inv, [](const Invocation& a, const Invocation& b) {
    return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
  });
  invocations_.insert(at, std::move(inv));
}

void Engine::CancelInvoke(Component& owner, std::string_view name, bool all) {
  for (auto* list : {&invocations_, &newInvocations_})
    for (auto& inv : *list)
      if (inv.owner == &owner && !inv.ownerToken.expired() && (all || inv.name == name)) inv.done = true;
}

bool Engine::IsInvoking(const Component& owner, std::string_view name) const {
  for (const auto* list : {&invocations_, &newInvocations_})
    for (const auto& inv : *list)
      if (inv.owner == &owner && !inv.done && !inv.ownerToken.expired() && inv.name == name) return true;
  return false;
}

}  // namespace engine
