/*
 * Tests delegates, which compare by identity, and the event list that removes subscribers by that
 * equality. Most tests subscribe handlers, raise with a value and compare what the handlers
 * recorded. A raise runs over the list as it stood when the raise began, so edits made by a
 * handler or another thread show from a later raise on. The threaded tests count calls with
 * atomics or keep a log for each raise, and they join the threads that edit before stopping those
 * that raise, so the final list can be checked exactly.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/event.h"

namespace {

using engine::Delegate;
using engine::Event;
using Handler = Delegate<void(int)>;

// Records each call as its name and the value, such as "a 1". A default-made Listener has no list
// to write to, so it serves only for comparing bindings; calling OnValue on it would dereference
// null.
struct Listener {
  Listener() = default;
  Listener(std::vector<std::string>* c, std::string n) : calls(c), name(std::move(n)) {}
  std::vector<std::string>* calls = nullptr;
  std::string name;
  void OnValue(int v) { calls->push_back(name + " " + std::to_string(v)); }
  void OnOther(int v) { calls->push_back(name + " other " + std::to_string(v)); }
  // Does nothing here; it gives the tests a virtual member to compare and one that Derived can
  // override.
  virtual void OnVirtual(int) {}
  virtual ~Listener() = default;
};

TEST(DelegateTest, Equality) {
  Listener a, b;
  auto lambda = [](int) {};
  // The identity is made when From runs and travels with copies. Wrapping the same lambda a second
  // time therefore gives an unequal delegate, while the copy below stays equal.
  Handler fromLambda = Handler::From(lambda);
  Handler copy = fromLambda;
  struct Case {
    const char* name;
    Handler x, y;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"same object and member", Handler::Bind(&a, &Listener::OnValue), Handler::Bind(&a, &Listener::OnValue), true},
      {"same object, virtual member", Handler::Bind(&a, &Listener::OnVirtual), Handler::Bind(&a, &Listener::OnVirtual),
       true},
      {"different objects", Handler::Bind(&a, &Listener::OnValue), Handler::Bind(&b, &Listener::OnValue), false},
      {"different members", Handler::Bind(&a, &Listener::OnValue), Handler::Bind(&a, &Listener::OnOther), false},
      {"same lambda wrapped twice", Handler::From(lambda), Handler::From(lambda), false},
      {"different lambdas", Handler::From([](int) {}), Handler::From([](int) {}), false},
      {"copy of a lambda delegate", fromLambda, copy, true},
      {"lambda against a binding", fromLambda, Handler::Bind(&a, &Listener::OnValue), false},
      {"compile-time member against run-time member", Handler::Bind<&Listener::OnValue>(&a),
       Handler::Bind(&a, &Listener::OnValue), true},
      {"compile-time members, different objects", Handler::Bind<&Listener::OnValue>(&a),
       Handler::Bind<&Listener::OnValue>(&b), false},
      {"compile-time members, different members", Handler::Bind<&Listener::OnValue>(&a),
       Handler::Bind<&Listener::OnOther>(&a), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared both ways round, because a binding and a lambda delegate, or the two binding forms,
    // could take different paths depending on which is on the left.
    EXPECT_EQ(c.x == c.y, c.equal);
    EXPECT_EQ(c.y == c.x, c.equal);
  }
}

// The compile-time form calls the same member as the run-time one, virtual ones by the object's
// type, and a subscription made in one form is removed by an equal binding in the other.
TEST(DelegateTest, CompileTimeMemberCallsTheMemberAndUnsubscribesAcrossForms) {
  struct Derived : Listener {
    using Listener::Listener;
    void OnVirtual(int v) override { calls->push_back(name + " derived " + std::to_string(v)); }
  };
  std::vector<std::string> calls;
  Derived d{&calls, "d"};
  // Binding through the base makes the member and object types the same in both forms. The virtual
  // call still reaches Derived, hence "d derived 1".
  Listener& asBase = d;
  Event<int> ev;
  ev.Subscribe(Handler::Bind<&Listener::OnValue>(&asBase));
  ev.Subscribe(Handler::Bind<&Listener::OnVirtual>(&asBase));
  ev.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"d 1", "d derived 1"}));
  ev.Unsubscribe(Handler::Bind(&asBase, &Listener::OnValue));
  ev.Unsubscribe(Handler::Bind(&asBase, &Listener::OnVirtual));
  EXPECT_FALSE(ev.HasSubscribers());
}

// Each lambda type used to get its own counter, so the first delegate of every type had the same
// identity: unsubscribing one removed another.
TEST(DelegateTest, LambdasOfDifferentTypesHaveDifferentIdentities) {
  std::vector<int> got;
  Event<int> ev;
  Handler first = Handler::From([&got](int v) { got.push_back(v); });
  // Pushes the negated value so the result tells which handler survived: {3} means the right one
  // was removed, {-3} would mean the first was removed in its place.
  Handler second = Handler::From([&got](int v) { got.push_back(-v); });
  ev.Subscribe(first);
  ev.Subscribe(second);
  ev.Unsubscribe(second);
  ev.Raise(3);
  EXPECT_EQ(got, (std::vector<int>{3}));
}

// The call list is declared before the listeners because they keep its address, so it is built
// first and destroyed last.
class EventTest : public ::testing::Test {
 protected:
  std::vector<std::string> calls;
  Listener a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"};
  Event<int> ev;
};

TEST_F(EventTest, RaisesInSubscriptionOrderAndUnsubscribesByEquality) {
  EXPECT_FALSE(ev.HasSubscribers());
  // Subscribed as b, a, c, so an order by name or by address of the listeners would not pass for
  // subscription order.
  ev.Subscribe(Handler::Bind(&b, &Listener::OnValue));
  ev.Subscribe(Handler::Bind(&a, &Listener::OnValue));
  ev.Subscribe(Handler::Bind(&c, &Listener::OnValue));
  ev.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"b 1", "a 1", "c 1"}));
  calls.clear();
  ev.Unsubscribe(Handler::Bind(&a, &Listener::OnValue));  // a fresh but equal binding
  ev.Unsubscribe(Handler::Bind(&c, &Listener::OnOther));  // not subscribed: no effect
  ev.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"b 2", "c 2"}));
  EXPECT_EQ(ev.SubscriberCount(), 2u);
}

TEST_F(EventTest, DuplicateSubscriptionIsRemovedOneAtATime) {
  ev.Subscribe(Handler::Bind(&a, &Listener::OnValue));
  ev.Subscribe(Handler::Bind(&a, &Listener::OnValue));
  // Removes one of the two equal entries, so the raise below still calls a once; the second
  // Unsubscribe empties the list.
  ev.Unsubscribe(Handler::Bind(&a, &Listener::OnValue));
  ev.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a 1"}));
  ev.Unsubscribe(Handler::Bind(&a, &Listener::OnValue));
  EXPECT_FALSE(ev.HasSubscribers());
}

TEST_F(EventTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
  Handler bHandler = Handler::Bind(&b, &Listener::OnValue);
  Handler late = Handler::Bind(&c, &Listener::OnValue);
  // Declared before it is assigned because the lambda captures it by reference: by the time the
  // handler runs, self holds the finished delegate and Unsubscribe finds it. A capture by value
  // would copy the still empty one.
  Handler self;
  self = Handler::From([&](int v) {
    calls.push_back("self " + std::to_string(v));
    ev.Unsubscribe(self);
    ev.Unsubscribe(bHandler);
    ev.Subscribe(late);
  });
  ev.Subscribe(self);
  ev.Subscribe(bHandler);
  ev.Subscribe(Handler::Bind(&a, &Listener::OnValue));
  ev.Raise(1);
  // The raise began with self, b, a. Self removes itself and b and adds c, yet b still runs and c
  // does not; the next raise sees the edited list a, c.
  EXPECT_EQ(calls, (std::vector<std::string>{"self 1", "b 1", "a 1"}));
  calls.clear();
  ev.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a 2", "c 2"}));
}

TEST_F(EventTest, ClearRemovesEverything) {
  ev.Subscribe(Handler::Bind(&a, &Listener::OnValue));
  ev.Subscribe(Handler::From([](int) {}));
  ev.Clear();
  ev.Raise(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(ev.HasSubscribers());
}

// Subscribers on many threads while two others raise: no handler is lost or duplicated.
TEST(EventThreads, ConcurrentSubscribeAndUnsubscribeLoseNothing) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 200;
  Event<int> ev;
  // One counter for each handler, atomic because both raising threads may run the same handler at
  // once.
  std::vector<std::atomic<int>> hits(kThreads * kPerThread);
  std::vector<Handler> handlers;
  // All handlers are made up front, so each thread can unsubscribe with the very delegate it
  // subscribed; wrapping the lambda anew would not compare equal.
  for (int i = 0; i < kThreads * kPerThread; ++i)
    handlers.push_back(Handler::From([&hits, i](int) { hits[static_cast<std::size_t>(i)].fetch_add(1); }));

  std::atomic<bool> stop{false};
  std::vector<std::thread> raisers;
  for (int r = 0; r < 2; ++r)
    raisers.emplace_back([&] {
      while (!stop.load()) ev.Raise(0);
    });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread owns its own block of indices: thread 1 takes 200 to 399. No two threads
      // subscribe the same handler.
      for (int i = 0; i < kPerThread; ++i) ev.Subscribe(handlers[static_cast<std::size_t>(t * kPerThread + i)]);
      // Every odd one goes again.
      for (int i = 1; i < kPerThread; i += 2) ev.Unsubscribe(handlers[static_cast<std::size_t>(t * kPerThread + i)]);
    });
  }
  // The editing threads end first, so the raisers keep running during every change to the list.
  for (auto& th : threads) th.join();
  stop = true;
  for (auto& r : raisers) r.join();

  EXPECT_EQ(ev.SubscriberCount(), static_cast<std::size_t>(kThreads * kPerThread / 2));
  // The counts so far depend on timing, and handlers since removed may have been hit too. From
  // zero, one raise must give exactly 1 for each even index and 0 for each odd one; blocks of 200
  // keep the parity of i.
  for (auto& h : hits) h = 0;
  ev.Raise(1);
  for (int i = 0; i < kThreads * kPerThread; ++i) EXPECT_EQ(hits[static_cast<std::size_t>(i)].load(), i % 2 == 0 ? 1 : 0) << i;
}

TEST(EventThreads, UnsubscribeFromInsideAHandlerWhileOthersSubscribe) {
  Event<int> ev;
  std::atomic<int> runs{0};
  Handler once;
  once = Handler::From([&](int) {
    runs.fetch_add(1);
    ev.Unsubscribe(once);
  });
  ev.Subscribe(once);
  std::thread other([&] {
    for (int i = 0; i < 500; ++i) ev.Subscribe(Handler::From([](int) {}));
  });
  // Only this thread raises, so the first raise removes the handler before the second begins and
  // it runs once. What stays is the 500 empty handlers, if no Subscribe was lost to the concurrent
  // removal.
  for (int i = 0; i < 50; ++i) ev.Raise(i);
  other.join();
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(ev.SubscriberCount(), 500u);
}

// Pairs of handlers come and go on several threads, emptying the list again and again, while other
// threads raise and one handler edits the list from inside every raise. Each pair subscribes A
// before B and unsubscribes B before A, so a raise over one snapshot that calls B has called A
// earlier in the same raise; a torn or freed snapshot breaks that (or trips the sanitizers).
TEST(EventChurnThreads, SubscribeAndUnsubscribeDuringRaisesKeepEachRaiseOnOneSnapshot) {
  constexpr int kPairs = 4;
  constexpr int kRounds = 400;
  // Each raise gets its own log on the raiser's stack, so raises running at the same time do not
  // mix their positions.
  struct RaiseLog {
    std::array<int, kPairs> order{};  // 0 unseen, else the position the handler ran at
    int next = 1;
  };
  struct PairHandler {
    int pair = 0;
    bool second = false;
    void On(RaiseLog* log) {
      // With a snapshot of A2, B2, A0 the log ends as {2, 0, 1, 0}: B2 finds 1 in its slot and
      // leaves it. Had A2 been missing, B2 would have found 0 and written -1.
      int& slot = log->order[static_cast<std::size_t>(pair)];
      if (!second) {
        slot = log->next++;
      } else if (slot == 0) {
        slot = -1;  // B ran without A
      }
    }
  };
  using LogHandler = Delegate<void(RaiseLog*)>;
  Event<RaiseLog*> ev;
  std::vector<PairHandler> firsts(kPairs), seconds(kPairs);
  for (int i = 0; i < kPairs; ++i) {
    firsts[static_cast<std::size_t>(i)] = {i, false};
    seconds[static_cast<std::size_t>(i)] = {i, true};
  }
  // Each run wraps a new lambda, so concurrent runs remove only their own entry. Adds and removals
  // balance, which the empty list at the end relies on.
  LogHandler editor = LogHandler::From([&ev](RaiseLog*) {
    LogHandler passing = LogHandler::From([](RaiseLog*) {});
    ev.Subscribe(passing);
    ev.Unsubscribe(passing);
  });

  std::atomic<bool> stop{false};
  std::atomic<int> broken{0};
  std::atomic<long> raises{0};
  std::vector<std::thread> raisers;
  for (int r = 0; r < 3; ++r)
    raisers.emplace_back([&] {
      while (!stop.load()) {
        RaiseLog log;
        ev.Raise(&log);
        for (int v : log.order)
          if (v < 0) broken.fetch_add(1);
        raises.fetch_add(1);
      }
    });
  std::thread editorThread([&] {
    for (int i = 0; i < kRounds; ++i) {
      ev.Subscribe(editor);
      ev.Unsubscribe(editor);
    }
  });
  std::vector<std::thread> churners;
  for (int p = 0; p < kPairs; ++p)
    churners.emplace_back([&, p] {
      auto a = LogHandler::Bind(&firsts[static_cast<std::size_t>(p)], &PairHandler::On);
      auto b = LogHandler::Bind(&seconds[static_cast<std::size_t>(p)], &PairHandler::On);
      for (int i = 0; i < kRounds; ++i) {
        ev.Subscribe(a);
        ev.Subscribe(b);
        ev.Unsubscribe(b);
        ev.Unsubscribe(a);
      }
    });
  for (auto& t : churners) t.join();
  editorThread.join();
  stop = true;
  for (auto& r : raisers) r.join();

  EXPECT_EQ(broken.load(), 0);
  // Guards against an empty success: with no raise at all, the count of broken ones would be 0
  // too.
  EXPECT_GT(raises.load(), 0);
  EXPECT_FALSE(ev.HasSubscribers());
  EXPECT_EQ(ev.SubscriberCount(), 0u);
  RaiseLog last;
  ev.Raise(&last);
  for (int v : last.order) EXPECT_EQ(v, 0);
}

}  // namespace
