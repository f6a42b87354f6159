#pragma once
// Delegates that compare equal by (object, member) and an event whose handler list is an immutable
// snapshot swapped in with a compare-and-swap loop (see Event for how old snapshots are freed).
//
// Contract:
//  - Delegate::Bind<&T::Method>(obj) and Delegate::Bind(obj, &T::Method) compare equal to any other
//    delegate bound to the same object and the same member, in either form. The first form calls
//    the member directly from its stored thunk, one indirect call per raise, as cheap as a
//    std::function; the second also calls through the member pointer. Use the first wherever
//    the member is known where the delegate is made (everywhere in the game).
//    Delegate::From(callable) gets a fresh identity token; copies of that delegate keep it, so a
//    copy unsubscribes the original.
//  - Event::Subscribe / Unsubscribe are safe from any thread at any time, including from inside a
//    handler. Raise is synchronous, on the raiser's thread, in subscription order, over the
//    snapshot taken when it started: a handler added during a raise runs from the next raise on.
//  - Raise does not allocate, apart from a thread's first read of any event (its read record,
//    thread_reads.h).
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <type_traits>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/subscription.h"
#include "platform/engine/thread_reads.h"

namespace engine {

namespace detail {
// One counter for every delegate type and callable type, so no two From() calls share a token.
inline std::uintptr_t NextDelegateToken() {
  static std::atomic<std::uintptr_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

template <class Signature>
class Delegate;

template <class... Args>
class Delegate<void(Args...)> {
 public:
  Delegate() = default;

  // Bound to an object and a member function; equal to every other binding of the same pair.
  template <class T, class M>
  static Delegate Bind(T* object, M member) {
    static_assert(sizeof(M) <= kMemberBytes, "member pointer too large");
    Delegate d;
    d.object_ = static_cast<const void*>(object);
    std::memcpy(d.member_.data(), &member, sizeof(M));
    d.invoke_ = [](const Delegate& self, Args... args) {
      M m;
      std::memcpy(&m, self.member_.data(), sizeof(M));
      (static_cast<T*>(const_cast<void*>(self.object_))->*m)(std::forward<Args>(args)...);
    };
    if constexpr (std::is_base_of_v<Object, T> && !std::is_const_v<T>) {
      d.target_ = object;
      d.rebind_ = [](const Delegate& self, Object* to) {
        M m;
        std::memcpy(&m, self.member_.data(), sizeof(M));
        T* typed = dynamic_cast<T*>(to);
        return typed ? Bind(typed, m) : self;
      };
    }
    return d;
  }

  // The same binding with the member fixed at compile time: the thunk calls it directly.
  template <auto Member, class T>
  static Delegate Bind(T* object) {
    Delegate d = Bind(object, Member);  // identity and rebinding as for the run-time member
    d.invoke_ = [](const Delegate& self, Args... args) {
      (static_cast<T*>(const_cast<void*>(self.object_))->*Member)(std::forward<Args>(args)...);
    };
    if constexpr (std::is_base_of_v<Object, T> && !std::is_const_v<T>)
      d.rebind_ = [](const Delegate& self, Object* to) {
        T* typed = dynamic_cast<T*>(to);
        return typed ? Bind<Member>(typed) : self;
      };
    return d;
  }

  // The engine object a Bind delegate calls, or null (lambdas, non-engine objects). Copies of a
  // scene use it with Rebound to point a listener into the copy.
  Object* target() const { return target_; }
  // The same member bound to another object of the bound type; this delegate when that is not possible.
  Delegate Rebound(Object* object) const { return rebind_ ? rebind_(*this, object) : *this; }

  // Any callable with a fresh identity: only copies of the returned delegate compare equal to it.
  template <class F>
  static Delegate From(F&& callable) {
    Delegate d;
    d.token_ = detail::NextDelegateToken();
    d.fn_ = std::function<void(Args...)>(std::forward<F>(callable));
    if (d.fn_) d.invoke_ = [](const Delegate& self, Args... args) { self.fn_(std::forward<Args>(args)...); };
    return d;
  }

  void operator()(Args... args) const {
    if (invoke_) invoke_(*this, std::forward<Args>(args)...);
  }
  explicit operator bool() const { return invoke_ != nullptr; }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (a.token_ != 0 || b.token_ != 0) return a.token_ == b.token_;
    return a.object_ == b.object_ && a.member_ == b.member_ && a.object_ != nullptr;
  }

 private:
  static constexpr std::size_t kMemberBytes = 2 * sizeof(void*);
  const void* object_ = nullptr;
  std::array<unsigned char, kMemberBytes> member_{};
  std::uintptr_t token_ = 0;
  // Bind delegates call through invoke_ alone (object and member are stored above); fn_ holds
  // only the callable of From.
  void (*invoke_)(const Delegate&, Args...) = nullptr;
  std::function<void(Args...)> fn_;
  Object* target_ = nullptr;
  Delegate (*rebind_)(const Delegate&, Object*) = nullptr;
};

// The handler list is an immutable node behind an atomic pointer; an empty list is the null
// pointer, so a raise nobody listens to costs one acquire load. Subscribe and Unsubscribe copy the
// node, edit the copy and install it with a compare-and-swap loop; Raise reads the installed node
// without locking or allocating. (std::atomic<std::shared_ptr> would do the same, but libstdc++
// guards it with a lock bit ThreadSanitizer cannot see.)
//
// Reclamation: everyone who dereferences a node (Raise, the queries, a writer copying it) counts
// its thread in (detail::ReadScope, thread_reads.h) first and loads the pointer after that; Raise's
// first, empty-list test only compares the pointer with null and never dereferences it. A replaced
// node goes on a retired stack; a writer that takes the whole stack and then sees no thread reading
// may free it, since any reader of those nodes counted itself in before loading them, and they were
// replaced before the stack was taken. Otherwise the stack is put back for a later writer. The
// counting uses sequentially consistent atomics, which the argument needs; a raise's count is one
// exchange on its own thread's record, not a read-modify-write on a line every raiser shares.
template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  Event() = default;
  ~Event() {
    delete current_.load();
    FreeChain(retired_.exchange(nullptr));
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Subscribe(const Handler& handler) {
    Swap([&](List& next) { next.push_back(handler); });
  }

  // Removes the last subscription equal to handler; no effect when none is equal.
  void Unsubscribe(const Handler& handler) {
    Swap([&](List& next) {
      for (auto it = next.rbegin(); it != next.rend(); ++it) {
        if (*it == handler) {
          next.erase(std::next(it).base());
          return;
        }
      }
    });
  }

  // Subscribes handler and returns the link that unsubscribes it again.
  [[nodiscard]] Subscription Connect(const Handler& handler) {
    Subscribe(handler);
    return Subscription([this, handler] { Unsubscribe(handler); });
  }

  void Clear() {
    Swap([](List& next) { next.clear(); });
  }

  void Raise(Args... args) const {
    if (current_.load(std::memory_order_acquire) == nullptr) return;
    detail::ReadScope reading;
    if (const Node* snapshot = current_.load())
      for (const Handler& h : snapshot->handlers) h(args...);
  }

  bool HasSubscribers() const { return current_.load(std::memory_order_acquire) != nullptr; }
  std::size_t SubscriberCount() const {
    detail::ReadScope reading;
    const Node* snapshot = current_.load();
    return snapshot ? snapshot->handlers.size() : 0;
  }

 private:
  using List = std::vector<Handler>;
  struct Node {
    List handlers;
    Node* nextRetired = nullptr;
  };

  template <class Edit>
  void Swap(Edit edit) {
    {
      detail::ReadScope reading;  // keeps the node being copied alive
      Node* current = current_.load();
      for (;;) {
        auto next = std::make_unique<Node>();
        if (current) next->handlers = current->handlers;
        edit(next->handlers);
        Node* installed = next->handlers.empty() ? nullptr : next.get();
        if (current_.compare_exchange_weak(current, installed)) {
          if (installed) next.release();
          if (current) Push(current, current);
          break;
        }
      }
    }
    Reclaim();
  }

  // Pushes the chain first..last onto the retired stack.
  void Push(Node* first, Node* last) {
    last->nextRetired = retired_.load();
    while (!retired_.compare_exchange_weak(last->nextRetired, first)) {
    }
  }

  void Reclaim() {
    Node* chain = retired_.exchange(nullptr);
    if (!chain) return;
    if (detail::NoneReading()) {
      FreeChain(chain);
      return;
    }
    Node* last = chain;
    while (last->nextRetired) last = last->nextRetired;
    Push(chain, last);
  }

  static void FreeChain(Node* n) {
    while (n) delete std::exchange(n, n->nextRetired);
  }

  std::atomic<Node*> current_{nullptr};
  std::atomic<Node*> retired_{nullptr};
};

// The public side of an event: subscribe, unsubscribe and Connect only. A class keeps its Event
// private (it alone raises or clears it) and exposes a sink:
//
//   class UIController {
//     static inline engine::Event<Type, float> inputAction_;  // private; declared before its sink
//    public:
//     static inline engine::EventSink<Type, float> OnInputAction{inputAction_};
//   };
//
// The sink only holds the event's address, so it is constant-initialised and safe to use from
// other static initialisers. It forwards to the event and has the same thread-safety.
template <class... Args>
class EventSink {
 public:
  using Handler = typename Event<Args...>::Handler;

  constexpr explicit EventSink(Event<Args...>& event) : event_(&event) {}
  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;

  void Subscribe(const Handler& handler) const { event_->Subscribe(handler); }
  void Unsubscribe(const Handler& handler) const { event_->Unsubscribe(handler); }
  [[nodiscard]] Subscription Connect(const Handler& handler) const { return event_->Connect(handler); }
  bool HasSubscribers() const { return event_->HasSubscribers(); }
  std::size_t SubscriberCount() const { return event_->SubscriberCount(); }

 private:
  Event<Args...>* event_;
};

}  // namespace engine
