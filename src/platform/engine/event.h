#pragma once
// Delegates that compare equal by (object, member) and an event whose handler list is an immutable
// snapshot swapped in with a compare-and-swap loop.
//
// Contract:
//  - Delegate::Bind(obj, &T::Method) compares equal to any other delegate bound to the same object
//    and the same member. Delegate::From(callable) gets a fresh identity token; copies of that
//    delegate keep it, so a copy unsubscribes the original.
//  - Event::Subscribe / Unsubscribe are safe from any thread at any time, including from inside a
//    handler. Raise is synchronous, on the raiser's thread, in subscription order, over the
//    snapshot taken when it started: a handler added during a raise runs from the next raise on.
//  - Raise does not allocate.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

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
    d.fn_ = [object, member](Args... args) { (object->*member)(std::forward<Args>(args)...); };
    return d;
  }

  // Any callable with a fresh identity: only copies of the returned delegate compare equal to it.
  template <class F>
  static Delegate From(F&& callable) {
    static std::atomic<std::uintptr_t> nextToken{1};
    Delegate d;
    d.token_ = nextToken.fetch_add(1, std::memory_order_relaxed);
    d.fn_ = std::function<void(Args...)>(std::forward<F>(callable));
    return d;
  }

  void operator()(Args... args) const {
    if (fn_) fn_(std::forward<Args>(args)...);
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (a.token_ != 0 || b.token_ != 0) return a.token_ == b.token_;
    return a.object_ == b.object_ && a.member_ == b.member_ && a.object_ != nullptr;
  }

 private:
  static constexpr std::size_t kMemberBytes = 2 * sizeof(void*);
  const void* object_ = nullptr;
  std::array<unsigned char, kMemberBytes> member_{};
  std::uintptr_t token_ = 0;
  std::function<void(Args...)> fn_;
};

template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  Event() : handlers_(std::make_shared<const List>()) {}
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

  void Clear() {
    Swap([](List& next) { next.clear(); });
  }

  void Raise(Args... args) const {
    std::shared_ptr<const List> snapshot = handlers_.load(std::memory_order_acquire);
    for (const Handler& h : *snapshot) h(args...);
  }

  bool HasSubscribers() const { return !handlers_.load(std::memory_order_acquire)->empty(); }
  std::size_t SubscriberCount() const { return handlers_.load(std::memory_order_acquire)->size(); }

 private:
  using List = std::vector<Handler>;

  template <class Edit>
  void Swap(Edit edit) {
    std::shared_ptr<const List> current = handlers_.load(std::memory_order_acquire);
    for (;;) {
      auto next = std::make_shared<List>(*current);
      edit(*next);
      std::shared_ptr<const List> replacement = std::move(next);
      if (handlers_.compare_exchange_weak(current, replacement, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
        return;
      }
    }
  }

  std::atomic<std::shared_ptr<const List>> handlers_;
};

}  // namespace engine
