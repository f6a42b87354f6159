/*
 * Checks delayed calls made through Invoke: the order they run in, the clock they follow, and what
 * cancels or drops them. Callers append names to a list of strings, so a test can tick an engine
 * by hand and compare one sequence. The single-scenario tests share the fixture's engine and
 * caller; the table-like ones build a local engine for each round, so no clock or pending call
 * carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/call_log.h"

namespace {

using engine::Engine;
using engine::GameObject;
using enginetest::FramesUntil;

class Caller : public engine::Behaviour<Caller> {
 public:
  // Must be set before anything is recorded, because Record dereferences it without a check.
  std::vector<std::string>* calls = nullptr;
  void Record(const std::string& what) { calls->push_back(what); }
  void Ping() { Record("Ping"); }
  void Chain() {
    Record("Chain " + std::to_string(engine().time().frameCount));
    // Reschedules after the first and second runs only, so one Invoke leads to three calls in
    // total.
    if (++chained < 3) Invoke(&Caller::Chain, "Chain", 0);
  }
  void CancelOther() {
    Record("CancelOther");
    CancelInvoke("Ping");
  }
  int chained = 0;
};

class InvocationTest : public ::testing::Test {
 protected:
  // Declared before the engine so that it is destroyed after it: components hold a pointer to this
  // list. obj and caller are initialised from e and have to follow it.
  std::vector<std::string> calls;
  Engine e;
  GameObject& obj = e.CreateObject("caller");
  Caller& caller = Make(obj);

  Caller& Make(GameObject& o) {
    Caller& c = o.AddComponent<Caller>();
    c.calls = &calls;
    return c;
  }
  void Schedule(Caller& c, const std::string& name, float delay) {
    // The name is captured by value, since the call runs in a later Tick, when the argument may be
    // gone.
    c.Invoke([&c, name] { c.Record(name); }, name, delay);
  }
  void Run(int frames, float dt = 0.05f) {
    for (int i = 0; i < frames; ++i) e.Tick(dt);
  }
};

TEST_F(InvocationTest, RunInDueOrderThenCallOrder) {
  Caller& other = Make(e.CreateObject("other"));
  Schedule(caller, "a 0.3", 0.3f);
  Schedule(other, "b 0.1", 0.1f);
  Schedule(caller, "c 0.3", 0.3f);
  Schedule(caller, "d 0.1", 0.1f);
  Schedule(other, "e 0", 0);
  Run(1, 1.0f);  // all due in the same frame
  // Calls due at the same time keep their scheduling order even across components: b comes before
  // d, both at 0.1 s.
  EXPECT_EQ(calls, (std::vector<std::string>{"e 0", "b 0.1", "d 0.1", "a 0.3", "c 0.3"}));
}

TEST_F(InvocationTest, DelayIsGameTime) {
  for (float scale : {1.0f, 0.5f, 2.0f}) {
    SCOPED_TRACE(scale);
    Engine local;
    Caller& c = local.CreateObject("c").AddComponent<Caller>();
    std::vector<std::string> got;
    c.calls = &got;
    local.time().timeScale = scale;
    c.Invoke(&Caller::Ping, "Ping", 0.5f);
    // The expected 30, 60 and 15 frames for scales 1, 0.5 and 2 amount to 0.5 s of game time at
    // 1/60 s a frame.
    EXPECT_EQ(FramesUntil(local, [&] { return !got.empty(); }), static_cast<int>(30 / scale));
  }
}

struct OwnerCase {
  const char* name;
  std::function<void(Engine&, GameObject&, Caller&)> act;
  bool runs;
};

TEST_F(InvocationTest, DroppedOnlyWhenTheComponentIsDestroyed) {
  const std::vector<OwnerCase> cases = {
      {"nothing happens", [](Engine&, GameObject&, Caller&) {}, true},
      {"component disabled", [](Engine&, GameObject&, Caller& c) { c.SetEnabled(false); }, true},
      {"object deactivated", [](Engine&, GameObject& o, Caller&) { o.SetActive(false); }, true},
      {"component destroyed", [](Engine& e, GameObject&, Caller& c) { e.Destroy(c); }, false},
      {"object destroyed", [](Engine& e, GameObject& o, Caller&) { e.Destroy(o); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    Engine local;
    GameObject& o = local.CreateObject("o");
    Caller& caller = o.AddComponent<Caller>();
    caller.calls = &got;
    caller.Invoke(&Caller::Ping, "Ping", 0.2f);
    // Only 0.1 s of the 0.2 s has passed here, so act meets a call that is still pending; the five
    // ticks after it go well past the due time.
    local.Tick(0.1f);
    c.act(local, o, caller);
    for (int i = 0; i < 5; ++i) local.Tick(0.1f);
    EXPECT_EQ(!got.empty(), c.runs);
  }
}

TEST_F(InvocationTest, CancelByNameLeavesTheOthers) {
  caller.Invoke(&Caller::Ping, "Ping", 0.1f);
  caller.Invoke(&Caller::Ping, "Ping", 0.2f);
  Schedule(caller, "Other", 0.1f);
  Caller& second = Make(e.CreateObject("second"));
  Schedule(second, "Ping", 0.1f);  // same name on another component
  EXPECT_TRUE(caller.IsInvoking("Ping"));
  caller.CancelInvoke("Ping");
  EXPECT_FALSE(caller.IsInvoking("Ping"));
  EXPECT_TRUE(caller.IsInvoking("Other"));
  Run(10);
  // The one "Ping" left is the second component's; both of caller's, at 0.1 s and 0.2 s, went with
  // the single CancelInvoke.
  EXPECT_EQ(calls, (std::vector<std::string>{"Other", "Ping"}));
  EXPECT_FALSE(caller.IsInvoking("Other"));
}

TEST_F(InvocationTest, CancelAll) {
  caller.Invoke(&Caller::Ping, "Ping", 0.1f);
  Schedule(caller, "Other", 0.1f);
  caller.CancelInvoke();
  Run(10);
  EXPECT_TRUE(calls.empty());
}

TEST_F(InvocationTest, InvocationSchedulingAnotherRunsItNoEarlierThanTheNextFrame) {
  caller.Invoke(&Caller::Chain, "Chain", 0);
  Run(5);
  // If a zero delay could run again within the same frame, all three entries would read "Chain 1".
  EXPECT_EQ(calls, (std::vector<std::string>{"Chain 1", "Chain 2", "Chain 3"}));
}

TEST_F(InvocationTest, InvocationCancellingOneDueInTheSameFrame) {
  caller.Invoke(&Caller::CancelOther, "CancelOther", 0.1f);
  // Due at the same time as CancelOther but scheduled after it, so it is cancelled when its own
  // turn is next in that frame.
  caller.Invoke(&Caller::Ping, "Ping", 0.1f);
  Run(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"CancelOther"}));
}

TEST_F(InvocationTest, DestroyedComponentIsNotInvoking) {
  // Ten seconds is far beyond the one frame run below, so only the destruction can end this
  // schedule.
  caller.Invoke(&Caller::Ping, "Ping", 10);
  e.Destroy(caller);
  Run(1);
  // Another component may now live where the old one did; it must not inherit the old schedule.
  for (int i = 0; i < 20; ++i) {
    Caller& fresh = Make(e.CreateObject("fresh"));
    EXPECT_FALSE(fresh.IsInvoking("Ping"));
  }
}

}  // namespace
