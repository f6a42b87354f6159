#pragma once
// Routines: C++20 coroutines that a component starts and the engine advances once per frame.
//
//   engine::Routine Blink(MyComponent* self) {
//     co_await engine::WaitSeconds{0.5f};   // game time
//     co_await engine::NextFrame{};
//     co_await engine::WaitUntil{[&] { return done; }};
//     co_await OtherRoutine();              // runs it to its end, then continues
//   }
//
// Contract:
//  - A Routine does nothing until Component::StartRoutine takes it; it then runs at once up to its
//    first wait, and after that resumes in the routine stage of the frame whose condition holds.
//  - WaitSeconds{s} resumes in the first routine stage at which game time has advanced by at least s
//    since the wait began (s <= 0 waits one frame). NextFrame resumes in the next frame. WaitUntil
//    tests its predicate in every later routine stage.
//  - Disabling or destroying the component stops its routines: a stopped routine never resumes.
//  - An exception leaving a routine is logged at error level and ends that routine.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

namespace engine {

// Handle of a started routine, for StopRoutine; a default one names none.
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

// Where a suspended routine waits, as three conditions that all must hold: the frame count has
// reached resumeFrame, game time has reached resumeAt, and until (when set) returns true. Each wait
// sets all three (NextFrame: the next frame, any time, no predicate), so the scheduler tests one
// form for every kind; while a routine runs, resumeFrame is kNever.
struct RoutineState {
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  static constexpr double kAnyTime = -std::numeric_limits<double>::infinity();
  std::coroutine_handle<> current;  // innermost suspended routine
  std::uint64_t resumeFrame = kNever;
  double resumeAt = kAnyTime;
  const std::function<bool()>* until = nullptr;  // the awaiting WaitUntil's own predicate

  void Wait(std::coroutine_handle<> h, std::uint64_t frame, double time, const std::function<bool()>* predicate) {
    current = h;
    resumeFrame = frame;
    resumeAt = time;
    until = predicate;
  }
};

// Set by the engine around each resume so awaiters can read the clock. Inline and constant-
// initialised: reading it in an awaiter costs two loads, no call and no guard.
struct RoutineClock {
  double time = 0;
  std::uint64_t frame = 0;
};
inline RoutineClock& CurrentRoutineClock() {
  static constinit RoutineClock clock;
  return clock;
}

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;  // the top routine's `own`; a routine it awaits shares it
    std::coroutine_handle<> continuation;
    // Used when this is the routine a scheduler started: its wait sits in the coroutine frame the
    // resume touches anyway, so testing whether a routine is due reads no other memory.
    RoutineState own;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it inside the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    handle_.promise().state = parent.promise().state;
    handle_.promise().continuation = parent;
    parent.promise().state->current = handle_;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    const RoutineClock& clock = CurrentRoutineClock();
    h.promise().state->Wait(h, clock.frame + 1, seconds > 0 ? clock.time + seconds : RoutineState::kAnyTime, nullptr);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().state->Wait(h, CurrentRoutineClock().frame + 1, RoutineState::kAnyTime, nullptr);
  }
  void await_resume() const noexcept {}
};

// GCC 12 destroys a closure that is a temporary inside a co_await expression twice, and mishandles
// an aggregate awaiter built there. So WaitUntil is not an aggregate, and a predicate whose captures
// have destructors must be named before it is awaited; passing one as a temporary does not compile:
//   auto fetched = [task] { return task.IsCompleted(); };
//   co_await engine::WaitUntil{fetched};
// Predicates that capture only references, pointers or plain values may be written inline.
class WaitUntil {
 public:
  template <class F, class = std::enable_if_t<std::is_invocable_r_v<bool, F&>>>
  WaitUntil(F&& predicate) : predicate_(std::forward<F>(predicate)) {  // NOLINT: implicit on purpose
    static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                  "name a WaitUntil predicate whose captures have destructors before co_await (see routine.h)");
  }
  WaitUntil(const WaitUntil&) = delete;
  WaitUntil& operator=(const WaitUntil&) = delete;

  bool await_ready() const { return predicate_(); }
  // The scheduler calls predicate_ where it lies: this awaiter lives in the coroutine frame until
  // the wait is over, or until the frame is destroyed with the routine (which then never resumes).
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    h.promise().state->Wait(h, CurrentRoutineClock().frame + 1, RoutineState::kAnyTime, &predicate_);
  }
  void await_resume() const noexcept {}

 private:
  std::function<bool()> predicate_;
};

}  // namespace engine
