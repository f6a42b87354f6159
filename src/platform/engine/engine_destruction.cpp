// Deferred destruction: Engine::Destroy marks, the end of the frame removes.
//
// A flush works in batches until nothing is left to destroy. A batch takes everything destroyed so
// far and collects it up front: the components destroyed on their own, then each destroyed object
// with the part of its subtree that is marked. It runs the callbacks first (each component:
// OnDisable, OnDestroy; each object: OnDisable over its subtree, children first, then OnDestroy
// likewise) and only then frees, so callbacks always meet whole objects. Whatever the callbacks
// destroy goes in the next batch, and so do children that callbacks made or moved under an object
// being removed: they are detached and destroyed in their own right.
//
// Cost: linear in what a batch removes, plus one pass over the engine's lists per batch, so
// removing a whole scene or many objects at once is not quadratic.
#include <algorithm>

#include "platform/engine/engine.h"

namespace engine {

// Every object marked is queued, not just the root: one that is moved out of the subtree before the
// frame ends is still removed (it already counts as destroyed), in its own right.
void Engine::Destroy(GameObject& object) {
  if (object.IsPendingDestroy()) return;
  ++hierarchyRevision_;
  ForSubtree(object, [this](GameObject& o) {
    if (o.pendingDestroy_) return;
    o.pendingDestroy_ = true;
    for (const auto& c : o.components_) {
      c->ownerDestroyed_ = true;
      RefreshHooks(*c);
    }
    destroyQueue_.push_back(&o);
  });
}

void Engine::Destroy(Component& component) {
  if (component.IsPendingDestroy() || component.owner_->IsPendingDestroy()) return;
  ++hierarchyRevision_;
  component.pendingDestroy_ = true;
  RefreshHooks(component);
  componentDestroyQueue_.push_back(&component);
}

void Engine::FlushDestroyed() {
  if (flushing_) return;  // called from a callback of this flush: its loop takes the new work
  if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;  // most frames
  ScopedFlag flushing(flushing_);
  std::vector<Component*> components;
  std::vector<GameObject*> roots;
  std::vector<GameObject*> objects;  // post-order per root: children before their parent
  std::vector<std::size_t> rootEnds;  // where each root's part of objects ends
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    components.clear();
    components.swap(componentDestroyQueue_);
    roots.clear();
    roots.swap(destroyQueue_);
    objects.clear();
    rootEnds.clear();
    for (GameObject* root : roots) {
      if (root->removing_) continue;  // taken with an ancestor queued before it
      CollectMarked(*root, objects);
      rootEnds.push_back(objects.size());
    }

    for (Component* c : components) {
      DisableIfEnabled(*c);
      if (c->awoken_) {
        c->awoken_ = false;
        CallHook(*c, "OnDestroy", [c] { c->OnDestroy(); });
      }
    }
    std::size_t begin = 0;
    for (std::size_t end : rootEnds) {
      RunDestroyCallbacks(std::span<GameObject* const>(objects.data() + begin, end - begin));
      begin = end;
    }
    Remove(components, objects);
  }
}

void Engine::CollectMarked(GameObject& object, std::vector<GameObject*>& out) {
  for (Transform* child : object.transform_.children_) {
    GameObject& c = child->gameObject();
    if (c.IsPendingDestroy() && !c.removing_) CollectMarked(c, out);
  }
  object.removing_ = true;
  out.push_back(&object);
}

void Engine::RunDestroyCallbacks(std::span<GameObject* const> subtree) {
  // By index: callbacks may add components to an object being removed.
  for (GameObject* o : subtree)
    for (std::size_t i = 0; i < o->components_.size(); ++i) DisableIfEnabled(*o->components_[i]);
  for (GameObject* o : subtree)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.awoken_) {
        c.awoken_ = false;
        CallHook(c, "OnDestroy", [&c] { c.OnDestroy(); });
      }
    }
}

void Engine::Remove(const std::vector<Component*>& components, const std::vector<GameObject*>& objects) {
  // Off every list that runs components. Stopping a routine destroys its frame, whose locals' destructors
  // may add components: hence by index.
  auto leave = [this](Component& c) {
    c.removing_ = true;
    routines_.StopAll(c);
    updaters_.Leave(c);
    lateUpdaters_.Leave(c);
  };
  for (Component* c : components)
    if (!c->owner_->removing_) leave(*c);  // otherwise it goes with its object below
  for (GameObject* o : objects)
    for (std::size_t i = 0; i < o->components_.size(); ++i) leave(*o->components_[i]);
  const auto removing = [](const Component* c) { return c->removing_; };
  for (auto* list : {&pendingStart_, &pendingWake_})
    list->erase(std::remove_if(list->begin(), list->end(), removing), list->end());
  updaters_.DropJoining(removing);
  lateUpdaters_.DropJoining(removing);

  // Out of the hierarchy: off the parents that stay, and away from the children that stay.
  std::vector<Transform*> keptParents;
  for (GameObject* o : objects) {
    Transform& t = o->transform_;
    if (t.parent_ && !t.parent_->gameObject().removing_) keptParents.push_back(t.parent_);
    for (Transform* child : t.children_) {
      if (child->gameObject().removing_) continue;
      child->parent_ = nullptr;
      Destroy(child->gameObject());
    }
  }
  std::sort(keptParents.begin(), keptParents.end());
  keptParents.erase(std::unique(keptParents.begin(), keptParents.end()), keptParents.end());
  for (Transform* p : keptParents) {
    auto& children = p->children_;
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](const Transform* c) { return c->gameObject().removing_; }),
                   children.end());
  }

  ++hierarchyRevision_;
  // Ownership out of the engine's lists before anything is freed, so destructors meet a whole engine.
  std::vector<std::unique_ptr<Component>> freedComponents;
  for (Component* c : components) {
    if (c->owner_->removing_) continue;
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    freedComponents.push_back(std::move(*it));
    list.erase(it);
  }
  std::vector<std::unique_ptr<GameObject>> freedObjects;
  freedObjects.reserve(objects.size());
  for (GameObject* o : objects) freedObjects.push_back(std::move(objects_[o->slot_]));
  if (!objects.empty()) {
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
  }
}  // the freed objects and components are destroyed here, children first

void Engine::DestroyAllSceneObjects() {
  for (const auto& o : objects_)
    if (!o->prefab_ && o->sceneIndex_ != -1 && !o->transform().parent()) Destroy(*o);
  FlushDestroyed();
}

}  // namespace engine
