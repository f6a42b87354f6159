// The frame's run order: Update and LateUpdate by each type's execution order, then creation
// order; only types that have the hook get it; and the schedulers' due-exactly-now edges.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace {

using engine::Engine;
using Steps = std::vector<std::string>;

// Where the components log; it points at the fixture's list from SetUp to TearDown. The fixture's
// engine is destroyed after TearDown, when this is null again, so a hook that runs during that
// destruction must not log through it.
Steps* gSteps = nullptr;

// Each Order value makes a component type of its own, with its own place in the frame.
template <int Order>
struct Ordered : engine::Behaviour<Ordered<Order>> {
  static constexpr int kExecutionOrder = Order;
  std::string tag;
  void Update() override { gSteps->push_back(tag + ".Update"); }
  void LateUpdate() override { gSteps->push_back(tag + ".LateUpdate"); }
};
// Declares no order and is expected to run as order 0, between the negative and the positive ones.
// It has no LateUpdate, so it must be missing from that half of the log.
struct Unordered : engine::Behaviour<Unordered> {
  std::string tag;
  void Update() override { gSteps->push_back(tag + ".Update"); }
};
// Takes its base's order.
struct Inherits : engine::Behaviour<Inherits, Ordered<-5>> {};

class ExecutionOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { gSteps = &steps; }
  void TearDown() override { gSteps = nullptr; }
  // Makes a new object for each component, so creation order is the same for objects and
  // components.
  template <class T>
  T& Add(const std::string& tag) {
    T& c = e.CreateObject(tag).AddComponent<T>();
    c.tag = tag;
    return c;
  }
  Steps steps;
  Engine e;
};

TEST_F(ExecutionOrderTest, UpdatesRunByTypeOrderThenCreationOrderAndLateUpdatesLikewise) {
  // Created out of order on purpose. Sorted by order they are -10, -5, 0, 0, 10, 10, and zero1
  // before zero2 and late1 before late2 show that creation order settles ties.
  Add<Ordered<10>>("late1");
  Add<Unordered>("zero1");
  Add<Ordered<-10>>("early");
  Add<Inherits>("inherits");
  Add<Unordered>("zero2");
  Add<Ordered<10>>("late2");
  e.Tick(0.1f);
  EXPECT_EQ(steps, (Steps{"early.Update", "inherits.Update", "zero1.Update", "zero2.Update", "late1.Update",
                          "late2.Update", "early.LateUpdate", "inherits.LateUpdate", "late1.LateUpdate",
                          "late2.LateUpdate"}))
      << "the order-0 types have no LateUpdate, so none is called on them";
}

TEST_F(ExecutionOrderTest, AComponentAddedDuringTheFrameJoinsItsPlaceNextFrame) {
  Add<Unordered>("zero");
  Add<Ordered<10>>("late");
  e.Tick(0.1f);
  steps.clear();
  Add<Ordered<-10>>("early");  // made between frames, after the others
  e.Tick(0.1f);
  EXPECT_EQ(steps, (Steps{"early.Update", "zero.Update", "late.Update", "early.LateUpdate", "late.LateUpdate"}));
  steps.clear();
  e.Destroy(*e.Find("zero"));
  e.Tick(0.1f);  // its hole closes
  // A second frame shows that the order holds after the gap is closed: nothing is skipped or run
  // twice.
  e.Tick(0.1f);
  EXPECT_EQ(steps, (Steps{"early.Update", "late.Update", "early.LateUpdate", "late.LateUpdate", "early.Update",
                          "late.Update", "early.LateUpdate", "late.LateUpdate"}));
}

// Runs its action once, from its next Update, then logs; every frame it logs its LateUpdate.
struct Acting : engine::Behaviour<Acting> {
  std::string tag;
  std::function<void()> act;
  void Update() override {
    // Takes the action out of the field before calling it, so it runs once and is not destroyed
    // while it runs. It runs before the log line, so a component that disables itself still logs
    // this Update but no LateUpdate.
    if (act) std::exchange(act, {})();
    gSteps->push_back(tag + ".Update");
  }
  void LateUpdate() override { gSteps->push_back(tag + ".LateUpdate"); }
};

// What one component's Update does to others takes effect for those the frame has not reached yet.
TEST_F(ExecutionOrderTest, ChangesMadeDuringUpdateReachOnlyWhatHasNotRunYet) {
  // The first list is what is logged in the frame in which the actions run, the second in the
  // frame after it.
  struct Case {
    const char* name;
    // a, b and c run in that order; d is made disabled and has never started.
    std::function<void(Acting& a, Acting& b, Acting& c, Acting& d)> arrange;
    Steps frame, nextFrame;
  };
  const std::vector<Case> cases = {
      {"a disables c",
       [](Acting& a, Acting&, Acting& c, Acting&) { a.act = [&c] { c.SetEnabled(false); }; },
       {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"},
       {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
      {"a enables c, disabled since the last frame",
       [](Acting& a, Acting&, Acting& c, Acting&) {
         // Disabled between frames but already started, so enabling it before its turn lets it run
         // in this same frame. The case with d differs only in that d has never started and must
         // wait a frame.
         c.SetEnabled(false);
         a.act = [&c] { c.SetEnabled(true); };
       },
       {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"},
       {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}},
      {"b disables a, which has run",
       [](Acting& a, Acting& b, Acting&, Acting&) { b.act = [&a] { a.SetEnabled(false); }; },
       {"a.Update", "b.Update", "c.Update", "b.LateUpdate", "c.LateUpdate"},
       {"b.Update", "c.Update", "b.LateUpdate", "c.LateUpdate"}},
      {"a disables b and enables it again",
       [](Acting& a, Acting& b, Acting&, Acting&) {
         // Going off and on before its turn must leave b with one place in the frame: neither lost
         // nor listed twice.
         a.act = [&b] {
           b.SetEnabled(false);
           b.SetEnabled(true);
         };
       },
       {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"},
       {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}},
      {"a destroys b's object, then c disables itself",
       [](Acting& a, Acting& b, Acting& c, Acting&) {
         // The destroyed b is skipped at once, though its turn was still to come. Component c
         // disables itself during its own Update, so that one is logged and its LateUpdate is not.
         a.act = [&b] { b.engine().Destroy(b.gameObject()); };
         c.act = [&c] { c.SetEnabled(false); };
       },
       {"a.Update", "c.Update", "a.LateUpdate"},
       {"a.Update", "a.LateUpdate"}},
      {"a enables d, which has not started: it starts next frame",
       [](Acting& a, Acting&, Acting&, Acting& d) { a.act = [&d] { d.SetEnabled(true); }; },
       {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"},
       {"a.Update", "b.Update", "c.Update", "d.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate",
        "d.LateUpdate"}},
      {"a adds a component: it joins next frame",
       [](Acting& a, Acting&, Acting&, Acting&) {
         // The new component sits on a's object and so runs right after a and before b, although
         // it was created last.
         a.act = [&a] { a.gameObject().AddComponent<Acting>().tag = "new"; };
       },
       {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"},
       {"a.Update", "new.Update", "b.Update", "c.Update", "a.LateUpdate", "new.LateUpdate", "b.LateUpdate",
        "c.LateUpdate"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh engine for each case, since the actions disable and destroy components; only the log
    // is shared with the fixture.
    Engine engine;
    auto make = [&engine](const char* tag) -> Acting& {
      Acting& c = engine.CreateObject(tag).AddComponent<Acting>();
      c.tag = tag;
      return c;
    };
    Acting& a = make("a");
    Acting& b = make("b");
    Acting& c = make("c");
    Acting& d = make("d");
    // Disabled before the first Tick, so d has not started when the cases begin, while that Tick
    // starts a, b and c.
    d.SetEnabled(false);
    engine.Tick(0.1f);
    // Comes after the starting frame, so the actions set here run in the next Tick, whose log
    // begins empty.
    k.arrange(a, b, c, d);
    steps.clear();
    engine.Tick(0.1f);
    EXPECT_EQ(steps, k.frame);
    steps.clear();
    engine.Tick(0.1f);
    EXPECT_EQ(steps, k.nextFrame);
  }
}

// Schedules from its first Update: a delayed call with no delay, and a routine's wait.
struct Scheduler : engine::Behaviour<Scheduler> {
  // The test sets the two delays before the first Tick, and they are read in the first Update. The
  // frame numbers stay 0 if the call or the routine never runs.
  float invokeDelay = 0;
  float waitSeconds = -1;  // < 0: no routine
  int frame = 0;
  int invokedAt = 0, resumedAt = 0;
  void Update() override {
    // Counts every frame but schedules only in the first, so the recorded numbers count frames
    // from the one that scheduled, which is 1.
    if (++frame != 1) return;
    Invoke([this] { invokedAt = frame; }, "due", invokeDelay);
    if (waitSeconds >= 0) StartRoutine(Wait());
  }
  engine::Routine Wait() {
    co_await engine::WaitSeconds{waitSeconds};
    resumedAt = frame;
  }
};

TEST_F(ExecutionOrderTest, ACallOrWaitDueExactlyNowRunsInThisFrame) {
  // With steps of 0.25, something scheduled in frame 1 for 0.5 later is due exactly at frame 3,
  // and for 0.25 later at frame 2. A comparison that left out the exact moment would give 4 and 3.
  // An Invoke with no delay still runs in frame 1.
  struct Case {
    float step, invokeDelay, waitSeconds;
    int invokedAt, resumedAt;
  };
  // 0.25 and 0.5 are exact in binary, so game time lands exactly on the due time. A wait of 0
  // still yields to the next frame (routine.h).
  for (const Case& c : {Case{0.25f, 0, 0.5f, 1, 3}, Case{0.25f, 0.5f, 0.25f, 3, 2}, Case{0.1f, 0, 0, 1, 2}}) {
    Engine engine;
    auto& s = engine.CreateObject("s").AddComponent<Scheduler>();
    s.invokeDelay = c.invokeDelay;
    s.waitSeconds = c.waitSeconds;
    // Four frames go one past the latest expected, so a call that is one frame late is recorded as
    // late.
    for (int i = 0; i < 4; ++i) engine.Tick(c.step);
    EXPECT_EQ(s.invokedAt, c.invokedAt) << "Invoke(f, " << c.invokeDelay << ") in steps of " << c.step;
    EXPECT_EQ(s.resumedAt, c.resumedAt) << "WaitSeconds{" << c.waitSeconds << "} in steps of " << c.step;
  }
}

}  // namespace
