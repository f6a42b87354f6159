// The frame's run order: Update and LateUpdate by each type's execution order, then creation
// order; only types that have the hook get it; and the schedulers' due-exactly-now edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace {

using engine::Engine;
using Steps = std::vector<std::string>;

Steps* gSteps = nullptr;

template <int Order>
struct Ordered : engine::Behaviour<Ordered<Order>> {
  static constexpr int kExecutionOrder = Order;
  std::string tag;
  void Update() override { gSteps->push_back(tag + ".Update"); }
  void LateUpdate() override { gSteps->push_back(tag + ".LateUpdate"); }
};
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
  e.Tick(0.1f);
  EXPECT_EQ(steps, (Steps{"early.Update", "late.Update", "early.LateUpdate", "late.LateUpdate", "early.Update",
                          "late.Update", "early.LateUpdate", "late.LateUpdate"}));
}

// Schedules from its first Update: a delayed call with no delay, and a routine's wait.
struct Scheduler : engine::Behaviour<Scheduler> {
  float invokeDelay = 0;
  float waitSeconds = -1;  // < 0: no routine
  int frame = 0;
  int invokedAt = 0, resumedAt = 0;
  void Update() override {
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
    for (int i = 0; i < 4; ++i) engine.Tick(c.step);
    EXPECT_EQ(s.invokedAt, c.invokedAt) << "Invoke(f, " << c.invokeDelay << ") in steps of " << c.step;
    EXPECT_EQ(s.resumedAt, c.resumedAt) << "WaitSeconds{" << c.waitSeconds << "} in steps of " << c.step;
  }
}

}  // namespace
