#pragma once
// A scoped link between an event and one of its handlers: the handler is unsubscribed when the
// Subscription is reset, assigned over or destroyed.
//
// Contract:
//  - Made by Event::Connect / EventSink::Connect; a default-constructed one links nothing.
//  - Moving hands the link over; the moved-from one links nothing.
//  - It cannot be copied: a copy would share or steal the link. A copied component (Instantiate)
//    subscribes for itself when it is enabled (its KeepWhileEnabled list is not copied).
//  - The event must outlive the Subscription (the game's events are static; a service's event
//    lives as long as the service, which outlives the scene graph).
//  - Main-thread value, like the component that holds it; the unsubscribe itself is thread-safe.
#include <functional>
#include <utility>

namespace engine {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
  ~Subscription() { Reset(); }

  Subscription(Subscription&& other) noexcept : unsubscribe_(std::exchange(other.unsubscribe_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      unsubscribe_ = std::exchange(other.unsubscribe_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  // Unsubscribes now; does nothing when nothing is linked.
  void Reset() {
    if (auto unsubscribe = std::exchange(unsubscribe_, nullptr)) unsubscribe();
  }
  bool linked() const { return static_cast<bool>(unsubscribe_); }

 private:
  std::function<void()> unsubscribe_;
};

}  // namespace engine
