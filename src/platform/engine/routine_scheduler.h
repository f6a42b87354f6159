#pragma once
// Internal to the engine: game code starts and stops routines through Component (component.h).
//
// The routines of one engine: started on a component, resumed at the frame's routine stage.
//
// Contract (see routine.h for the waits):
//  - Start runs the routine at once up to its first wait. Resume(time) then resumes, in start
//    order, every routine whose wait is over. A routine started during Resume has already run to
//    its first wait, and is resumed from the next frame's stage on.
//  - A routine of a component pending destruction (or on an object pending destruction) is not
//    resumed; the engine stops it when it removes the component.
//  - Stop and StopAll end routines for good: a stopped routine never resumes. Its coroutine frame
//    is destroyed at once, or, for the routine that is running (it stopped itself), as soon as it
//    suspends. StopAll costs nothing for a component without routines.
//  - Entries keep a plain pointer to their component: the engine calls StopAll before it frees one.
//  - Reap forgets ended routines; call it outside Resume. It costs nothing in a frame in which no
//    routine ended or was stopped. Nothing here allocates except Start.
//  - Resume's per-routine work is the wait test and the resume: no owner is read unless something
//    is pending destruction (destroysPending), the wait is read from the coroutine frame the resume
//    touches anyway, and a routine's end is noted when the resume that ended it returns.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/routine.h"

namespace engine {

class Component;
struct Time;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler() { Clear(); }
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineId Start(Component& owner, Routine routine, const Time& time);
  void Stop(const Component& owner, RoutineId id);
  void StopAll(const Component& owner);
  // destroysPending: some object or component may be pending destruction (Engine::Destroy marked
  // one this frame), so owners must be checked.
  void Resume(const Time& time, bool destroysPending);
  void Reap() {
    if (reapDue_) ReapEnded();
  }
  // Destroys every coroutine frame without touching the owners (engine shutdown).
  void Clear();
  // Routines started and neither finished nor stopped.
  std::size_t RunningCount() const;

 private:
  // Contiguous and small: a frame's Resume walks these and reads the wait from the top routine's
  // coroutine frame (promise_type::own), the memory its resume touches anyway. Entries move when
  // the list grows (a routine started by a running one), so they are named by index across any
  // call into user code.
  struct Entry {
    Routine::Handle top;  // the routine Start took; owns the frames of the routines it awaits
    Component* owner = nullptr;
    std::uint64_t id = 0;
    bool stopped = false;
    bool finished = false;  // the routine ran to its end (top.done())
    bool running = false;   // between resume and the next suspension, or in its WaitUntil predicate
  };
  void ReapEnded();
  bool Due(std::size_t index, const Time& time);
  bool DueSlow(std::size_t index);
  void Run(std::size_t index, const Time& time);
  void StopEntry(Entry& e);
  static RoutineState& StateOf(Entry& e) { return e.top.promise().own; }

  std::vector<Entry> entries_;  // start order
  std::uint64_t nextId_ = 1;
  bool reapDue_ = false;  // a routine ended or was stopped since the last Reap
};

}  // namespace engine
