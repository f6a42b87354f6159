#include "platform/engine/invocation_scheduler.h"

#include <algorithm>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace engine {

void InvocationScheduler::Schedule(Component& owner, std::function<void()> fn, std::string_view name, double due) {
  Call call{&owner, owner.Token(), std::move(fn), std::string(name), due, nextSequence_++};
  if (running_)
    scheduled_.push_back(std::move(call));
  else
    Insert(std::move(call));
}

bool InvocationScheduler::OwnedBy(const Call& call, const Component& owner) {
  // The address alone is not enough: a component made later may live where a destroyed one did.
  return call.owner == &owner && !call.ownerToken.expired();
}

void InvocationScheduler::Cancel(const Component& owner, std::string_view name) {
  for (auto* list : {&calls_, &scheduled_})
    for (Call& call : *list)
      if (OwnedBy(call, owner) && call.name == name) call.done = cancelled_ = true;
}

void InvocationScheduler::CancelAll(const Component& owner) {
  for (auto* list : {&calls_, &scheduled_})
    for (Call& call : *list)
      if (OwnedBy(call, owner)) call.done = cancelled_ = true;
}

bool InvocationScheduler::IsPending(const Component& owner, std::string_view name) const {
  for (const auto* list : {&calls_, &scheduled_})
    for (const Call& call : *list)
      if (!call.done && OwnedBy(call, owner) && call.name == name) return true;
  return false;
}

void InvocationScheduler::Run(double now) {
  if (!StageHasWork(now)) return;
  running_ = true;
  struct StageEnd {
    InvocationScheduler& scheduler;
    ~StageEnd() { scheduler.EndStage(); }
  } stageEnd{*this};
  // calls_ does not change while calls run: new ones go to scheduled_, cancelling only marks.
  for (Call& call : calls_) {
    if (call.due > now) break;
    if (call.done) continue;
    call.done = true;
    if (call.ownerToken.expired() || call.owner->IsPendingDestroy() || call.owner->gameObject().IsPendingDestroy())
      continue;
    // Moved out first: the call may cancel itself, and must not destroy the function it runs in.
    std::function<void()> fn = std::move(call.fn);
    try {
      fn();
    } catch (...) {
      Log::EndedByException("delayed call \"" + call.name + "\" on \"" + call.owner->name() + "\"");
    }
  }
}

void InvocationScheduler::Clear() {
  calls_.clear();
  scheduled_.clear();
  cancelled_ = false;
}

void InvocationScheduler::Insert(Call call) {
  auto at = std::upper_bound(calls_.begin(), calls_.end(), call, [](const Call& a, const Call& b) {
    return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
  });
  calls_.insert(at, std::move(call));
}

void InvocationScheduler::EndStage() {
  running_ = false;
  cancelled_ = false;
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.done; }), calls_.end());
  for (Call& call : scheduled_)
    if (!call.done) Insert(std::move(call));  // cancelled while the stage ran: nothing to keep
  scheduled_.clear();
}

}  // namespace engine
