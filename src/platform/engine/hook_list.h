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
  explicit HookList(std::size_t Component::*slot) : slot_(slot) {}

  void Reserve(std::size_t n) {
    members_.reserve(n);
    running_.reserve(n);
  }
  void Add(Component& c) { joining_.push_back(&c); }
  void Leave(Component& c);
  // Brings c's entry in line with c.RunsHooks(); nothing for a component that has not joined.
  void Refresh(Component& c) {
    const std::size_t slot = c.*slot_;
    if (slot != Component::kNoSlot) running_[slot] = c.RunsHooks() ? &c : nullptr;
  }
  // Drops the queued components for which removing(c) holds (they are about to be freed).
  template <class Predicate>
  void DropJoining(Predicate removing) {
    std::erase_if(joining_, removing);
  }
  // The queued components join in run order and the holes close.
  void Join();
  bool NeedsJoin() const { return hasHoles_ || !joining_.empty(); }
  // What the frame's stage walks, in run order: the components that run the hook now, and null
  // for the others (holes, and members that do not run now).
  std::span<Component* const> running() const { return running_; }

 private:
  std::size_t Component::*slot_;
  // Parallel, in run order: the members (null for a hole) and what running() shows. Kept apart so
  // the frame walks eight bytes an entry, as a plain list of pointers would.
  std::vector<Component*> members_;
  std::vector<Component*> running_;
  std::vector<Component*> joining_;  // added since the last join
  bool hasHoles_ = false;
};

}  // namespace engine
