#include "platform/engine/routine_scheduler.h"

#include <algorithm>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace engine {

// Component::routineCount_ counts the component's entries that are not stopped (finished ones
// included until Reap stops them), so StopAll can return at once for a component without any.

// Inline in Resume: a predicate alone is called out of line.
[[gnu::always_inline]] inline bool RoutineScheduler::Due(std::size_t index, const Time& time) {
  const RoutineState& s = StateOf(entries_[index]);
  if (time.frameCount < s.resumeFrame || time.time < s.resumeAt) return false;
  return !s.until || DueSlow(index);
}

// The predicate lies in the routine's frame: while it runs the entry counts as running, so a
// predicate that stops its own routine has the frame destroyed after the call, not under it.
bool RoutineScheduler::DueSlow(std::size_t index) {
  entries_[index].running = true;
  bool due = false;
  bool threw = false;
  try {
    due = (*StateOf(entries_[index]).until)();
  } catch (...) {
    Log::EndedByException("routine");
    threw = true;
  }
  Entry& e = entries_[index];  // by index: the predicate may have started routines
  e.running = false;
  if (threw) StopEntry(e);
  if (!e.stopped) return due;
  if (e.top) std::exchange(e.top, {}).destroy();  // stopped by the predicate itself
  return false;
}

[[gnu::always_inline]] inline void RoutineScheduler::Run(std::size_t index, const Time& time) {
  {
    Entry& e = entries_[index];
    RoutineState& s = StateOf(e);
    // Not due while it runs. Every suspension then sets a whole new wait (routine.h's awaiters are
    // the only ones a Routine takes), so the old time and predicate need no clearing.
    s.resumeFrame = RoutineState::kNever;
    CurrentRoutineClock() = {time.time, time.frameCount};
    e.running = true;
    s.current.resume();  // exceptions end the routine inside (promise_type::unhandled_exception)
  }
  Entry& e = entries_[index];  // the routine may have started others: the list may have moved
  e.running = false;
  if (e.stopped) {  // it stopped itself while running
    if (e.top) std::exchange(e.top, {}).destroy();
  } else if (e.top.done()) {
    e.finished = true;
    reapDue_ = true;
  }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, const Time& time) {
  Entry entry;
  entry.owner = &owner;
  entry.top = routine.Release();
  RoutineState& state = entry.top.promise().own;
  entry.top.promise().state = &state;
  state.current = entry.top;
  entry.id = nextId_++;
  ++owner.routineCount_;
  const std::uint64_t id = entry.id;
  entries_.push_back(entry);
  Run(entries_.size() - 1, time);
  return RoutineId{id};
}

void RoutineScheduler::Stop(const Component& owner, RoutineId id) {
  for (Entry& e : entries_) {
    if (e.id == id.value) {
      if (e.owner == &owner) StopEntry(e);
      return;
    }
  }
}

void RoutineScheduler::StopAll(const Component& owner) {
  // By index: destroying a frame runs the destructors of its locals, which may start routines.
  for (std::size_t i = 0; i < entries_.size() && owner.routineCount_ > 0; ++i) {
    Entry& e = entries_[i];
    if (e.owner == &owner) StopEntry(e);
  }
}

void RoutineScheduler::Resume(const Time& time, bool destroysPending) {
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& e = entries_[i];
    if (e.stopped || e.finished) continue;
    // Like updates, routines of something destroyed this frame do not run again before it goes.
    if (destroysPending && (e.owner->IsPendingDestroy() || e.owner->ownerDestroyed_)) continue;
    if (Due(i, time)) Run(i, time);
  }
}

void RoutineScheduler::ReapEnded() {
  reapDue_ = false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.stopped && !e.running && e.finished) StopEntry(e);
  }
  // Stopped entries hold no user code any more (frame and predicate gone): erasing runs none.
  std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.running; });
}

void RoutineScheduler::Clear() {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    e.stopped = true;
    if (e.top) std::exchange(e.top, {}).destroy();  // last: may start routines (entries_ grows)
  }
  entries_.clear();
}

std::size_t RoutineScheduler::RunningCount() const {
  std::size_t n = 0;
  for (const Entry& e : entries_) n += (!e.stopped && !e.finished) ? 1 : 0;
  return n;
}

void RoutineScheduler::StopEntry(Entry& e) {
  if (e.stopped) return;
  e.stopped = true;
  reapDue_ = true;
  --e.owner->routineCount_;
  if (e.running) return;  // Run destroys the frame once it suspends
  // Last: destroying the frame (and a predicate in it) runs destructors that may start routines.
  if (e.top) std::exchange(e.top, {}).destroy();
}

}  // namespace engine
