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

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, const Time& time) {
  auto entry = std::make_unique<Entry>();
  entry->owner = &owner;
  entry->top = routine.Release();
  entry->top.promise().state = &entry->state;
  entry->state.current = entry->top;
  entry->id = nextId_++;
  ++owner.routineCount_;
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  Run(e, time);
  return RoutineId{e.id};
}

void RoutineScheduler::Stop(const Component& owner, RoutineId id) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.id == id.value) {
      if (e.owner == &owner) StopEntry(e);
      return;
    }
  }
}

void RoutineScheduler::StopAll(const Component& owner) {
  // By index: destroying a frame runs the destructors of its locals, which may start routines.
  for (std::size_t i = 0; i < entries_.size() && owner.routineCount_ > 0; ++i) {
    Entry& e = *entries_[i];
    if (e.owner == &owner) StopEntry(e);
  }
}

void RoutineScheduler::Resume(const Time& time, bool destroysPending) {
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.stopped || e.finished) continue;
    // Like updates, routines of something destroyed this frame do not run again before it goes.
    if (destroysPending && (e.owner->IsPendingDestroy() || e.owner->ownerDestroyed_)) continue;
    if (Due(e, time)) Run(e, time);
  }
}

void RoutineScheduler::Reap() {
  if (!reapDue_) return;
  reapDue_ = false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (!e.stopped && !e.running && e.finished) StopEntry(e);
  }
  // Stopped entries hold no user code any more (frame and predicate gone): erasing runs none.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->running; }),
                 entries_.end());
}

void RoutineScheduler::Clear() {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    e.stopped = true;
    e.state.until = nullptr;
    if (e.top) std::exchange(e.top, {}).destroy();
  }
  entries_.clear();
}

std::size_t RoutineScheduler::RunningCount() const {
  std::size_t n = 0;
  for (const auto& e : entries_) n += (!e->stopped && !e->finished) ? 1 : 0;
  return n;
}

bool RoutineScheduler::Due(Entry& e, const Time& time) {
  const RoutineState& s = e.state;
  if (time.frameCount < s.resumeFrame) return false;
  switch (s.wait) {
    case RoutineState::Wait::None: return false;
    case RoutineState::Wait::Frame: return true;
    case RoutineState::Wait::Seconds: return time.time >= s.resumeAt;
    case RoutineState::Wait::Until: break;
  }
  if (!s.until) return false;
  try {
    return s.until();
  } catch (...) {
    Log::EndedByException("routine");
  }
  StopEntry(e);
  return false;
}

void RoutineScheduler::Run(Entry& e, const Time& time) {
  if (e.state.wait == RoutineState::Wait::Until) e.state.until = nullptr;
  e.state.wait = RoutineState::Wait::None;
  CurrentRoutineClock() = {time.time, time.frameCount};
  e.running = true;
  e.state.current.resume();  // exceptions end the routine inside (promise_type::unhandled_exception)
  e.running = false;
  if (e.stopped) {  // it stopped itself while running
    e.state.until = nullptr;
    if (e.top) std::exchange(e.top, {}).destroy();
  } else if (e.top.done()) {
    e.finished = true;
    reapDue_ = true;
  }
}

void RoutineScheduler::StopEntry(Entry& e) {
  if (e.stopped) return;
  e.stopped = true;
  reapDue_ = true;
  --e.owner->routineCount_;
  if (e.running) return;  // Run destroys the frame once it suspends
  e.state.until = nullptr;
  if (e.top) std::exchange(e.top, {}).destroy();
}

}  // namespace engine
