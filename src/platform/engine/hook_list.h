#pragma once
// Internal to the engine: the components one per-frame hook (Update or LateUpdate) runs on, in run
// order: by the type's execution order (component.h), then by creation order.
//
// Contract:
//  - Add queues a component; it joins the list at the next Join (between frames), so the list never
//    changes length while a stage walks it.
//  - Leave takes a component off at once, leaving a hole that the next Join closes.
//  - Each entry says whether its component runs the hook now (Component::RunsHooks: started,
//    enabled and not being destroyed): the engine calls Refresh whenever one of those changes, so
//    the frame's loop reads one contiguous pointer per entry and never the component's own flags.
//    A change during a stage takes effect for the entries the stage has not reached yet.
//  - Each component keeps its index in the list in the member `slot`, so Leave and Refresh cost
//    nothing.
//  - Nothing allocates once the lists have grown to the scene's size.
#include <cstddef>
#include <span>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

class HookList {
 public:
  struct Entry {
    Component* member;   // null: a hole, left since the last Join
    Component* running;  // member while it runs the hook, otherwise null
  };

  explicit HookList(std::size_t Component::*slot) : slot_(slot) {}

  void Reserve(std::size_t n) { list_.reserve(n); }
  void Add(Component& c) { joining_.push_back(&c); }
  void Leave(Component& c);
  // Brings c's entry in line with c.RunsHooks(); nothing for a component that has not joined.
  void Refresh(Component& c) {
    const std::size_t slot = c.*slot_;
    if (slot != Component::kNoSlot) list_[slot].running = c.RunsHooks() ? &c : nullptr;
  }
  // Drops the queued components for which removing(c) holds (they are about to be freed).
  template <class Predicate>
  void DropJoining(Predicate removing) {
    std::erase_if(joining_, removing);
  }
  // The queued components join in run order and the holes close.
  void Join();
  // In run order; may hold holes.
  std::span<const Entry> entries() const { return list_; }

 private:
  std::size_t Component::*slot_;
  std::vector<Entry> list_;
  std::vector<Component*> joining_;  // added since the last join
  bool hasHoles_ = false;
};

}  // namespace engine
