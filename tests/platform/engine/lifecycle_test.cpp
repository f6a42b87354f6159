/*
 * Pins down which hooks a component receives, in what order, and how deactivation, destruction and
 * exceptions change that. Recording components append tagged hook names to the list behind gCalls,
 * which the fixture points at its own vector. Take empties that list, so a check sees only the
 * hooks since the previous one. The tests at the end use no fixture and check that LateUpdate
 * follows the updates of the whole frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/call_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

using engine::Engine;
using engine::GameObject;

// Valid only between SetUp and TearDown. It is global because AddComponent builds a Recorder
// without arguments, leaving its constructor no other way to reach the fixture's list.
std::vector<std::string>* gCalls = nullptr;

// The shared recording component, writing to the fixture's list under the tag "r".
class Recorder : public engine::Behaviour<Recorder, enginetest::Logged> {
 public:
  // Has to happen in the constructor: on an active object AddComponent delivers Awake and OnEnable
  // before it returns, so a log set afterwards would miss both.
  Recorder() {
    log = gCalls;
    tag = "r";
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls = &calls; }
  void TearDown() override { gCalls = nullptr; }
  // Empties the vector in place, so the pointers already handed to components stay valid.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  std::vector<std::string> calls;
};

using Steps = std::vector<std::string>;

// act begins with an active object whose Awake and OnEnable have already been taken off the list,
// so expected holds only what act itself brings about.
struct LifecycleCase {
  const char* name;
  std::function<void(Engine&, GameObject&, Recorder&)> act;
  Steps expected;
};

TEST_F(LifecycleTest, SequencesTable) {
  const std::vector<LifecycleCase> cases = {
      {"create then frame", [](Engine& e, GameObject&, Recorder&) { e.Tick(0.1f); },
       {"r.Start", "r.Update"}},
      {"disable before first frame skips Start",
       [](Engine& e, GameObject&, Recorder& r) {
         r.SetEnabled(false);
         e.Tick(0.1f);
       },
       {"r.OnDisable"}},
      {"deactivate object then reactivate",
       [](Engine& e, GameObject& o, Recorder&) {
         e.Tick(0.1f);
         o.SetActive(false);
         // Adds nothing to the expected list: an inactive object gets no Update. Start is not
         // repeated after reactivation either, so the third tick yields Update alone.
         e.Tick(0.1f);
         o.SetActive(true);
         e.Tick(0.1f);
       },
       {"r.Start", "r.Update", "r.OnDisable", "r.OnEnable", "r.Update"}},
      {"destroy is deferred to end of frame",
       [](Engine& e, GameObject& o, Recorder&) {
         e.Tick(0.1f);
         e.Destroy(o);
         EXPECT_TRUE(e.Find("obj") == nullptr);  // pending objects are not found
         // Delivers OnDisable and OnDestroy but no further Update, as the object is already
         // pending. The tick after it shows that nothing follows.
         e.Tick(0.1f);
         e.Tick(0.1f);
       },
       {"r.Start", "r.Update", "r.OnDisable", "r.OnDestroy"}},
      {"destroyed before its first frame never starts",
       [](Engine& e, GameObject& o, Recorder&) {
         e.Destroy(o);
         e.Tick(0.1f);
       },
       {"r.OnDisable", "r.OnDestroy"}},
      {"disabled and enabled again starts once",
       [](Engine& e, GameObject&, Recorder& r) {
         e.Tick(0.1f);
         r.SetEnabled(false);
         r.SetEnabled(true);
         e.Tick(0.1f);
       },
       {"r.Start", "r.Update", "r.OnDisable", "r.OnEnable", "r.Update"}},
      {"inactive object destroyed: no second OnDisable",
       [](Engine& e, GameObject& o, Recorder&) {
         o.SetActive(false);
         e.Destroy(o);
         e.Tick(0.1f);
       },
       {"r.OnDisable", "r.OnDestroy"}},
      {"inactive for frames, then activated: starts on its first active frame, once",
       [](Engine& e, GameObject& o, Recorder&) {
         o.SetActive(false);
         e.Tick(0.1f);
         e.Tick(0.1f);
         o.SetActive(true);
         o.SetActive(false);
         o.SetActive(true);  // listed twice for Start
         e.Tick(0.1f);
         e.Tick(0.1f);
       },
       {"r.OnDisable", "r.OnEnable", "r.OnDisable", "r.OnEnable", "r.Start", "r.Update", "r.Update"}},
      {"disabled before its first frame, enabled later: starts then",
       [](Engine& e, GameObject&, Recorder& r) {
         r.SetEnabled(false);
         e.Tick(0.1f);
         r.SetEnabled(true);
         e.Tick(0.1f);
       },
       {"r.OnDisable", "r.OnEnable", "r.Start", "r.Update"}},
      {"destroy component only",
       [](Engine& e, GameObject&, Recorder& r) {
         e.Destroy(r);
         e.Tick(0.1f);
       },
       {"r.OnDisable", "r.OnDestroy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Take();  // the previous case's engine shutdown
    Engine e;
    GameObject& o = e.CreateObject("obj");
    Recorder& r = o.AddComponent<Recorder>();
    // No tick has run yet: both hooks are delivered inside AddComponent when the object is active.
    EXPECT_EQ(Take(), (Steps{"r.Awake", "r.OnEnable"}));
    c.act(e, o, r);
    EXPECT_EQ(Take(), c.expected);
  }
}

TEST_F(LifecycleTest, InactiveObjectWakesOnActivation) {
  Engine e;
  GameObject& o = e.CreateObject("obj");
  o.SetActive(false);
  // On an inactive object not even Awake is delivered. It waits for the activation below, and
  // Start and Update then wait for the next tick.
  o.AddComponent<Recorder>();
  e.Tick(0.1f);
  EXPECT_TRUE(Take().empty());
  o.SetActive(true);
  e.Tick(0.1f);
  EXPECT_EQ(Take(), (Steps{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(LifecycleTest, BuildScopeDefersAwakeUntilFieldsAreSet) {
  Engine e;
  {
    // Holds back Awake and OnEnable until the block ends, so tags assigned after AddComponent
    // already apply when the hooks are recorded; otherwise the entries would begin with "r". At
    // the end of the scope the components wake one at a time in creation order, a receiving both
    // of its hooks before b gets its first.
    Engine::BuildScope scope(e);
    GameObject& o = e.CreateObject("obj");
    auto& a = o.AddComponent<Recorder>();
    a.tag = "a";
    auto& b = e.CreateObject("other").AddComponent<Recorder>();
    b.tag = "b";
    EXPECT_TRUE(calls.empty());
  }
  EXPECT_EQ(Take(), (Steps{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(LifecycleTest, ChildrenAreDestroyedFirstAndUpdateOrderFollowsCreation) {
  Engine e;
  GameObject& parent = e.CreateObject("parent");
  GameObject& child = e.CreateObject("child", &parent.transform());
  parent.AddComponent<Recorder>().tag = "p";
  child.AddComponent<Recorder>().tag = "c";
  // Discards the Awake and OnEnable entries, which were recorded under "r" before the tags
  // changed.
  Take();
  e.Tick(0.1f);
  // Hooks go stage by stage, not component by component: both Starts come before the first Update.
  EXPECT_EQ(Take(), (Steps{"p.Start", "c.Start", "p.Update", "c.Update"}));
  e.Destroy(parent);
  e.Tick(0.1f);
  // The end of the frame is staged too: both OnDisable calls, child first, and then both OnDestroy
  // calls.
  EXPECT_EQ(Take(), (Steps{"c.OnDisable", "p.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
  EXPECT_EQ(e.ObjectCount(), 0u);
}

class Singleton : public engine::Behaviour<Singleton> {
 public:
  // Static, so it outlives the engines of the tests. A Ref is used because it reads as false once
  // its component is gone, where a raw pointer would dangle.
  static engine::Ref<Singleton> instance;
  void Awake() override { instance = this; }
};
engine::Ref<Singleton> Singleton::instance;

TEST_F(LifecycleTest, DestroyedSingletonReadsAbsentOnTheNextFrame) {
  Engine e;
  GameObject& o = e.CreateObject("single");
  o.AddComponent<Singleton>();
  ASSERT_TRUE(Singleton::instance);
  e.Destroy(o);
  EXPECT_TRUE(Singleton::instance);  // still there until the frame ends
  e.Tick(0.1f);
  EXPECT_FALSE(Singleton::instance);
}

TEST_F(LifecycleTest, RefsOutliveTheirEngine) {
  {
    Engine e;
    e.CreateObject("single").AddComponent<Singleton>();
    ASSERT_TRUE(Singleton::instance);
  }
  // The engine has already been destroyed here, so the Ref must be able to answer without it.
  EXPECT_FALSE(Singleton::instance);
}

// Overrides Start alone, to show that being started does not depend on having an Update. It writes
// straight to gCalls, as it has no log of its own.
class NoUpdate : public engine::Behaviour<NoUpdate> {
 public:
  void Start() override { gCalls->push_back("n.Start"); }
};

TEST_F(LifecycleTest, ComponentWithoutUpdateStillStarts) {
  Engine e;
  e.CreateObject("obj").AddComponent<NoUpdate>();
  e.Tick(0.1f);
  e.Tick(0.1f);
  EXPECT_EQ(Take(), (Steps{"n.Start"}));
}

// Switches its own object off the first time it is enabled.
class SwitchesBack : public engine::Behaviour<SwitchesBack> {
 public:
  bool done = false;
  void OnEnable() override {
    gCalls->push_back("s.OnEnable");
    // done is set before SetActive runs, and exchange returns the old value, so only the first
    // OnEnable switches the object off. The resulting OnDisable is recorded before the outer
    // SetActive(true) returns.
    if (!std::exchange(done, true)) gameObject().SetActive(false);
  }
  void OnDisable() override { gCalls->push_back("s.OnDisable"); }
};

TEST_F(LifecycleTest, ActivationUndoneByACallbackLeavesTheRestAsleep) {
  Engine e;
  GameObject& o = e.CreateObject("obj");
  o.SetActive(false);
  o.AddComponent<SwitchesBack>();
  o.AddComponent<Recorder>();
  o.SetActive(true);
  // SwitchesBack was added first and wakes first. By the time the Recorder's turn comes the object
  // is inactive again, so it gets no hook at all; its Awake is delivered by the second activation
  // below.
  EXPECT_EQ(Take(), (Steps{"s.OnEnable", "s.OnDisable"}));
  EXPECT_FALSE(o.activeSelf());
  o.SetActive(true);
  EXPECT_EQ(Take(), (Steps{"s.OnEnable", "r.Awake", "r.OnEnable"}));
}

// Records every hook under the tag "t" and throws once, from the hook it is given.
class ThrowsOnce : public engine::Behaviour<ThrowsOnce, enginetest::Logged> {
 public:
  // Also sets the log and tag, so it has to be called before Awake or the first hooks go
  // unrecorded.
  void ThrowFrom(std::string hook) {
    log = gCalls;
    tag = "t";
    // thrown is the lambda's own state, hence mutable. The step is compared without its tag, as
    // "Update" and not "t.Update". Update runs in two frames here, and only the first may throw.
    afterStep = [hook = std::move(hook), thrown = false](const std::string& step) mutable {
      if (step == hook && !std::exchange(thrown, true)) throw std::runtime_error(step + " failed");
    };
  }
};

// Whichever hook throws, the line names the class, the hook and the object; every later hook of the
// thrower and of the other components still runs, and Update runs again the next frame.
TEST_F(LifecycleTest, AnExceptionFromAHookIsLoggedAndTheGameGoesOn) {
  for (const char* hook : {"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnDestroy"}) {
    SCOPED_TRACE(hook);
    Take();  // the previous engine's teardown
    engine::LogCapture log;
    Engine e;
    GameObject& thrower = e.CreateObject("thrower");
    {
      // Awake and OnEnable are among the hooks under test, so they must wait until ThrowFrom has
      // armed the component.
      Engine::BuildScope scope(e);
      thrower.AddComponent<ThrowsOnce>().ThrowFrom(hook);
    }
    e.CreateObject("obj").AddComponent<Recorder>();
    e.Tick(0.1f);
    e.Tick(0.1f);
    e.Destroy(thrower);
    e.Tick(0.1f);
    // The same sequence is expected whichever hook throws. The throwing hook is in it too, as the
    // exception comes after the step is recorded. In the third tick r.Update precedes the
    // thrower's OnDisable and OnDestroy, because destruction waits for the end of the frame.
    EXPECT_EQ(Take(), (Steps{"t.Awake", "t.OnEnable", "r.Awake", "r.OnEnable", "t.Start", "r.Start", "t.Update",
                             "r.Update", "t.Update", "r.Update", "r.Update", "t.OnDisable", "t.OnDestroy"}));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{std::string("ThrowsOnce.") + hook +
                                                    " on \"thrower\" ended by an exception: " + hook + " failed"});
  }
}

// A delayed call that throws is logged with its name and object; later calls and frames still run.
TEST_F(LifecycleTest, AnExceptionFromADelayedCallIsLoggedAndTheFrameGoesOn) {
  engine::LogCapture log;
  Engine e;
  Recorder& r = e.CreateObject("obj").AddComponent<Recorder>();
  r.Invoke([] { throw std::runtime_error("no panel"); }, "ShowPanel", 0.05f);
  r.Invoke([] { gCalls->push_back("later"); }, "Later", 0.05f);
  e.Tick(0.1f);
  EXPECT_EQ(log.Texts(),
            std::vector<std::string>{"delayed call \"ShowPanel\" on \"obj\" ended by an exception: no panel"});
  // Discards what the first frame recorded, so the last check covers the second frame alone.
  Take();
  e.Tick(0.1f);
  EXPECT_EQ(Take(), (Steps{"r.Update"}));
}

}  // namespace

namespace {

// Writes a value in Update (or from a tween-like subsystem) that another component reads in LateUpdate.
struct Mover : engine::Behaviour<Mover> {
  // Grows by 1 a frame, so its value tells which frame's Update a reader has seen.
  float z = 0;
  void Update() override { z += 1; }
};
struct Follower : engine::Behaviour<Follower> {
  engine::Ref<Mover> target;
  std::vector<float> seen;
  int updates = 0;
  void Update() override { ++updates; }
  // Adds one entry per LateUpdate, so the length of seen counts the calls. target must be set
  // before the first tick.
  void LateUpdate() override { seen.push_back(target->z); }
  void VisitRefs(engine::RefVisitor& v) override { v(target); }
};

TEST(LateUpdateTest, RunsAfterEveryUpdateOfTheFrameEvenOfLaterObjects) {
  Engine e;
  auto& follower = e.CreateObject("camera").AddComponent<Follower>();
  auto& mover = e.CreateObject("car").AddComponent<Mover>();  // created later: updates later
  follower.target = &mover;
  e.Tick(0.1f);
  e.Tick(0.1f);
  // Reading the target in Update would give {0, 1} instead, since the follower was created first
  // and updates before the car.
  EXPECT_EQ(follower.seen, (std::vector<float>{1, 2})) << "the car's move of the same frame is seen";
  follower.SetEnabled(false);
  e.Tick(0.1f);
  EXPECT_EQ(follower.seen.size(), 2u) << "a disabled component gets no LateUpdate";
  e.Destroy(follower.gameObject());
  e.Tick(0.1f);
}

}  // namespace
