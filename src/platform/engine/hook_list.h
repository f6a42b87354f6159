#pragma once
// Internal to the engine: the components one per-frame hook (Update or LateUpdate) runs on, in run
// order: by the type's execution order (component.h), then by creation order.
//
// Contract:
//  - Add queues a component; it joins the list at the next Join (between frames), so the list never
//    changes while a stage walks it.
//  - Leave takes a component off at once, leaving a null hole that the next Join closes.
//  - Each component keeps its index in the list in the member `slot`, so Leave costs nothing.
//  - Nothing allocates once the lists have grown to the scene's size.
#include <cstddef>
#include <span>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

class HookList {
 public:
  explicit HookList(std::size_t Component::*slot) : slot_(slot) {}

  void Reserve(std::size_t n) { list_.reserve(n); }
  void Add(Component& c) { joining_.push_back(&c); }
  void Leave(Component& c);
  // Drops the queued components for which removing(c) holds (they are about to be freed).
  template <class Predicate>
  void DropJoining(Predicate removing) {
    std::erase_if(joining_, removing);
  }
  // The queued components join in run order and the holes close.
  void Join();
  // In run order; may hold null holes.
  std::span<Component* const> components() const { return list_; }

 private:
  std::size_t Component::*slot_;
  std::vector<Component*> list_;
  std::vector<Component*> joining_;  // added since the last join
  bool hasHoles_ = false;
};

}  // namespace engine
