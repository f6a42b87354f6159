/*
 * Checks that a subscription object owns its link to an event, so that the link ends with the
 * object. The first tests use events directly and through a sink, which lets outsiders subscribe
 * but not raise. The later ones let a component tie a subscription to its enabled state, and count
 * subscribers through disabling, copying and destruction.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/subscription.h"

namespace {

using engine::Engine;
using engine::Event;
using engine::EventSink;
using engine::Subscription;
using Handler = engine::Delegate<void(int)>;

// An event kept private behind a sink, as the game's classes do.
class Announcer {
  // Being static, this event outlives each test, so links left behind would reach the next one
  // unless cleared.
  static inline Event<int> announced_;

 public:
  static inline EventSink<int> announced{announced_};
  static void Announce(int v) { announced_.Raise(v); }
  static void Clear() { announced_.Clear(); }
};

TEST(SubscriptionTest, UnsubscribesWhenResetAssignedOverOrDestroyed) {
  Event<int> ev;
  std::vector<int> got;
  // Makes a new delegate per call, all writing to the same vector.
  const auto handler = [&got] { return Handler::From([&got](int v) { got.push_back(v); }); };

  Subscription a = ev.Connect(handler());
  {
    Subscription scoped = ev.Connect(handler());
    EXPECT_EQ(ev.SubscriberCount(), 2u);
  }
  EXPECT_EQ(ev.SubscriberCount(), 1u) << "destroyed";
  // The new link is made before the old one is dropped, so the count passes through 2 and settles
  // at 1.
  a = ev.Connect(handler());
  EXPECT_EQ(ev.SubscriberCount(), 1u) << "assigned over: the old link goes, the new one stays";
  a.Reset();
  EXPECT_EQ(ev.SubscriberCount(), 0u);
  EXPECT_FALSE(a.linked());
  a.Reset();  // twice is harmless
}

static_assert(!std::is_copy_constructible_v<Subscription> && !std::is_copy_assignable_v<Subscription>,
              "a copy would share or steal the link");

TEST(SubscriptionTest, MoveHandsTheLinkOver) {
  Event<int> ev;
  Subscription a = ev.Connect(Handler::From([](int) {}));
  Subscription moved = std::move(a);
  EXPECT_FALSE(a.linked());  // NOLINT(bugprone-use-after-move): the contract says so
  EXPECT_TRUE(moved.linked());
  EXPECT_EQ(ev.SubscriberCount(), 1u);
  moved = Subscription();
  EXPECT_EQ(ev.SubscriberCount(), 0u) << "assigned over: the link goes";
}

TEST(SubscriptionTest, SinkSubscribesButOnlyTheOwnerRaises) {
  std::vector<int> got;
  {
    Subscription s = Announcer::announced.Connect(Handler::From([&got](int v) { got.push_back(v); }));
    EXPECT_TRUE(Announcer::announced.HasSubscribers());
    Announcer::Announce(7);
  }
  Announcer::Announce(8);
  EXPECT_EQ(got, std::vector<int>{7});
  EXPECT_FALSE(Announcer::announced.HasSubscribers());
}

class Listener : public engine::Behaviour<Listener> {
 public:
  std::vector<int>* got = nullptr;
  // There is no matching OnDisable: KeepWhileEnabled drops the link, and each enabling makes a new
  // one.
  void OnEnable() override { KeepWhileEnabled(Announcer::announced.Connect(Handler::Bind(this, &Listener::OnValue))); }
  void OnValue(int v) {
    // Still null when the component first subscribes, since OnEnable runs within AddComponent and
    // the test sets it afterwards.
    if (got) got->push_back(v);
  }
};

class KeepWhileEnabledTest : public ::testing::Test {
 protected:
  void TearDown() override { Announcer::Clear(); }
  Engine engine;
};

TEST_F(KeepWhileEnabledTest, DisableDropsTheSubscriptionAndEnableMakesExactlyOneAgain) {
  std::vector<int> got;
  auto& listener = engine.CreateObject("listener").AddComponent<Listener>();
  listener.got = &got;
  EXPECT_EQ(Announcer::announced.SubscriberCount(), 1u);
  listener.SetEnabled(false);
  EXPECT_EQ(Announcer::announced.SubscriberCount(), 0u);
  Announcer::Announce(1);
  // Enabling and then switching the object off and on subscribes twice; a link not dropped in
  // between would deliver the 2 more than once.
  listener.SetEnabled(true);
  listener.gameObject().SetActive(false);
  listener.gameObject().SetActive(true);
  EXPECT_EQ(Announcer::announced.SubscriberCount(), 1u);
  Announcer::Announce(2);
  EXPECT_EQ(got, std::vector<int>{2});
}

TEST_F(KeepWhileEnabledTest, DestroyDropsTheSubscriptionAndACopySubscribesForItself) {
  std::vector<int> got;
  auto& original = engine.CreateObject("listener").AddComponent<Listener>();
  original.got = &got;
  engine::GameObject& copy = engine.Instantiate(original.gameObject());
  EXPECT_EQ(Announcer::announced.SubscriberCount(), 2u);
  Announcer::Announce(3);
  // The copy took over the pointer to the same vector and made its own link, so one announcement
  // is recorded twice.
  EXPECT_EQ(got, (std::vector<int>{3, 3}));
  engine.Destroy(original.gameObject());
  engine.Tick(0.016f);
  EXPECT_EQ(Announcer::announced.SubscriberCount(), 1u);
  engine.Destroy(copy);
  engine.Tick(0.016f);
  EXPECT_EQ(Announcer::announced.SubscriberCount(), 0u);
}

}  // namespace
