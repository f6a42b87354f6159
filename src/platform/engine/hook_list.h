#pragma once
// Internal to the engine: the components one per-frame hook (Update or LateUpdate) runs on, in run
// order: by the type's execution order (component.h), then by creation order.
//
// Contract:
//  - Add queues a component; it joins the list at the next Join (between frames), so the list never
//    changes length while a stage walks it.
//  - Leave takes a component off at once, leaving a hole that the next Join closes.
//  - Each entry says whether its component runs the hook now (Component::RunsHooks: started,
//    enabled and not being destroyed): the engine calls Refresh whenever one of those changes.
//  - ForEachRunning calls the hook on the components that run it, in run order. A change during
//    the walk takes effect for the entries the walk has not reached yet: a component disabled by
//    an earlier one's hook is skipped, one enabled by it runs.
//  - Each component keeps its index in the list in the member `slot`, so Leave and Refresh cost
//    nothing.
//  - Nothing allocates once the lists have grown to the scene's size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

class HookList {
 public:
  explicit HookList(std::size_t Component::*slot) : slot_(slot) {}

  void Reserve(std::size_t n) {
    members_.reserve(n);
    running_.reserve(n);
    live_.reserve(n);
  }
  void Add(Component& c) { joining_.push_back(&c); }
  void Leave(Component& c);
  // Brings c's entry in line with c.RunsHooks(); nothing for a component that has not joined.
  void Refresh(Component& c) {
    const std::size_t slot = c.*slot_;
    if (slot == Component::kNoSlot) return;
    Component* now = c.RunsHooks() ? &c : nullptr;
    if (running_[slot] == now) return;
    running_[slot] = now;
    ++revision_;
  }
  // Drops the queued components for which removing(c) holds (they are about to be freed).
  template <class Predicate>
  void DropJoining(Predicate removing) {
    std::erase_if(joining_, removing);
  }
  // The queued components join in run order and the holes close.
  void Join();
  bool NeedsJoin() const { return hasHoles_ || !joining_.empty(); }

  // Calls hook(Component&) on every component that runs the hook, in run order (see the contract).
  // Most frames change nothing, so the walk reads the packed list of the running components; from
  // the first change a hook makes, it goes on over the per-member entries, which Refresh keeps
  // current, so what it reaches next is what runs now.
  template <class Hook>
  void ForEachRunning(Hook&& hook) {
    if (liveRevision_ != revision_) PackLive();
    const std::uint64_t packed = revision_;
    for (std::size_t i = 0; i < live_.size(); ++i) {
      Component& c = *live_[i];
      hook(c);
      if (revision_ != packed) [[unlikely]] {
        // c is still a member: nothing leaves the list while a stage runs.
        for (std::size_t slot = c.*slot_ + 1; slot < running_.size(); ++slot)
          if (Component* next = running_[slot]) hook(*next);
        return;
      }
    }
  }

 private:
  void PackLive();

  std::size_t Component::*slot_;
  // Parallel, in run order: the members (null for a hole), and the member where it runs the hook
  // now (null otherwise).
  std::vector<Component*> members_;
  std::vector<Component*> running_;
  // The non-null entries of running_ as of liveRevision_; revision_ moves at every change of
  // running_, so a walk over live_ that saw no change since it began is a walk over running_.
  std::vector<Component*> live_;
  std::uint64_t revision_ = 0;
  std::uint64_t liveRevision_ = 0;
  std::vector<Component*> joining_;  // added since the last join
  bool hasHoles_ = false;
};

}  // namespace engine
