/*
 * Tests coroutines owned by components: how long each kind of wait lasts, what stops a routine,
 * and what happens when one throws, starts others or removes its own component. StartRoutine runs
 * the body at once up to its first wait, and Tick resumes it in later frames. The routines leave a
 * trail in fields such as steps and done, which the tests compare after ticking. Several tests
 * also expect RunningRoutineCount to fall back to 0, which shows that the scheduler has let go of
 * finished and stopped routines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/call_log.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::WaitSeconds;
using engine::WaitUntil;
using enginetest::FramesUntil;

// Holds the routine bodies under test. Bodies such as Wait and Frames use this component's fields
// after a wait, so they depend on not being resumed once the component is gone.
class Runner : public engine::Behaviour<Runner> {
 public:
  std::vector<std::string> steps;
  bool done = false;
  bool flag = false;

  Routine Wait(float seconds) {
    co_await WaitSeconds{seconds};
    steps.push_back("waited");
    done = true;
  }
  // Waits n times and records n + 1 steps. Frames(3) started before the first tick gives "frame
  // 0", "frame 1", "frame 2" and "end 3"; with n = 0 it would end without waiting.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      steps.push_back("frame " + std::to_string(engine().time().frameCount));
      co_await NextFrame{};
    }
    steps.push_back("end " + std::to_string(engine().time().frameCount));
    done = true;
  }
  Routine UntilFlag() {
    // Reads flag through this at each test, so a change made between ticks is seen by the next
    // one.
    co_await WaitUntil{[this] { return flag; }};
    steps.push_back("resumed " + std::to_string(engine().time().frameCount));
    done = true;
  }
  Routine Inner() {
    steps.push_back("inner begins");
    co_await NextFrame{};
    steps.push_back("inner ends");
  }
  Routine Outer() {
    steps.push_back("outer begins");
    // Inner runs as part of this routine: it begins at once, and this body goes on in the same
    // frame in which Inner ends, with no extra frame in between.
    co_await Inner();
    steps.push_back("outer after inner");
    co_await NextFrame{};
    steps.push_back("outer ends");
    done = true;
  }
  // Turns its own component off half-way: the rest up to the next wait still runs, nothing after.
  Routine DisableSelf() {
    co_await NextFrame{};
    SetEnabled(false);
    steps.push_back("after disable");
    co_await NextFrame{};
    steps.push_back("never");
  }
  Routine InnerDisablingSelf() {
    co_await NextFrame{};
    SetEnabled(false);
    // The component is off by now, so this wait is not finished in a later frame, and the routine
    // awaiting this one goes no further either.
    co_await WaitSeconds{0.1f};
    steps.push_back("never inner");
  }
  Routine OuterOfDisablingInner() {
    co_await InnerDisablingSelf();
    steps.push_back("never outer");
  }
  // Reports through pointers: the component is gone by the time a resume could happen.
  Routine DestroySelf(bool* destroyed, bool* resumed) {
    co_await NextFrame{};
    // Destruction waits for the end of the frame, so the write below and the next wait still run
    // in a live routine.
    engine().Destroy(gameObject());
    *destroyed = true;
    co_await NextFrame{};
    *resumed = true;
  }
  Routine Throws(bool beforeFirstWait) {
    // With true the exception is raised inside StartRoutine, with false inside a Tick. The body is
    // a coroutine in both cases, so the exception goes to the coroutine's promise and not directly
    // to whoever called Throws.
    if (beforeFirstWait) throw std::runtime_error("boom");
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
  // Captures with destructors, named before the wait as routine.h asks.
  Routine WaitsOnSharedState(std::shared_ptr<bool> ready) {
    std::string label = "a label long enough to live on the heap, not in the string";
    // Owns a shared_ptr copy and a heap-allocated string, so a predicate copied or destroyed
    // wrongly would show up in the label or in the use count that the test reads at the end.
    auto isReady = [ready, label] { return *ready && !label.empty(); };
    co_await WaitUntil{isReady};
    steps.push_back(label.substr(0, 7));
  }
  Routine PredicateThrows() {
    int calls = 0;
    // The first test happens when the wait is reached and returns false, so the routine suspends;
    // the second comes in the next frame's routine stage and throws there. Capturing calls by
    // reference works because the local lives in the suspended routine's frame.
    co_await WaitUntil{[&calls]() -> bool {
      if (++calls > 1) throw std::runtime_error("bad predicate");
      return false;
    }};
    steps.push_back("never");
  }
};

// Members initialise in this order, each from the one before. Tests that loop over cases use a
// local engine, and the fixture's one stays idle in them.
class RoutineTest : public ::testing::Test {
 protected:
  Engine e;
  GameObject& obj = e.CreateObject("runner");
  Runner& runner = obj.AddComponent<Runner>();
};

struct WaitCase {
  const char* name;
  float timeScale;
  float seconds;
  float dt;
  int frames;  // frames from the start until the routine resumes
};

TEST_F(RoutineTest, WaitSecondsCountsGameTime) {
  // The frame count is seconds / (dt * timeScale), but at least 1. At half speed that is 0.5 /
  // (1/60 * 0.5) = 60. In the last row a 1 s frame covers the 0.01 s many times over, and the wait
  // still costs one frame.
  const std::vector<WaitCase> cases = {
      {"real time", 1, 0.5f, 1 / 60.f, 30},
      {"half speed doubles the frames", 0.5f, 0.5f, 1 / 60.f, 60},
      {"double speed halves them", 2, 0.5f, 1 / 60.f, 15},
      {"zero waits one frame", 1, 0, 1 / 60.f, 1},
      {"negative waits one frame", 1, -3, 1 / 60.f, 1},
      {"long frame still waits a frame", 1, 0.01f, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine local;
    Runner& r = local.CreateObject("r").AddComponent<Runner>();
    local.time().timeScale = c.timeScale;
    r.StartRoutine(r.Wait(c.seconds));
    // Even a zero or negative wait must suspend, so the routine cannot be done before the first
    // tick.
    EXPECT_FALSE(r.done);
    EXPECT_EQ(FramesUntil(local, [&] { return r.done; }, c.dt), c.frames);
  }
}

TEST_F(RoutineTest, WaitSecondsStandsStillWhileTimeIsStopped) {
  runner.StartRoutine(runner.Wait(0.1f));
  e.time().timeScale = 0;
  // About 1.67 s of unscaled time, far more than the 0.1 s wait, so counting real time would
  // finish the routine here.
  for (int i = 0; i < 100; ++i) e.Tick(1 / 60.f);
  EXPECT_FALSE(runner.done);
  e.time().timeScale = 1;
  // The full 0.1 s is still to come, 6 frames of 1/60 s: the stopped frames added nothing.
  EXPECT_EQ(FramesUntil(e, [&] { return runner.done; }), 6);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
  runner.StartRoutine(runner.Frames(3));
  // The first step is recorded before any tick, while frameCount is still 0.
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"frame 0"}));
  e.Tick(0.1f);
  e.Tick(0.1f);
  e.Tick(0.1f);
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"frame 0", "frame 1", "frame 2", "end 3"}));
  EXPECT_EQ(e.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilResumesInTheFrameItsConditionHolds) {
  runner.StartRoutine(runner.UntilFlag());
  e.Tick(0.1f);
  e.Tick(0.1f);
  EXPECT_FALSE(runner.done);
  runner.flag = true;  // set before the routine stage of frame 3
  e.Tick(0.1f);
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"resumed 3"}));
}

TEST_F(RoutineTest, WaitUntilAlreadyTrueDoesNotSuspend) {
  runner.flag = true;
  runner.StartRoutine(runner.UntilFlag());
  // No tick is needed: a condition that already holds lets the body run to its end inside
  // StartRoutine.
  EXPECT_TRUE(runner.done);
}

TEST_F(RoutineTest, NestedRoutineRunsInsideItsCaller) {
  runner.StartRoutine(runner.Outer());
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"outer begins", "inner begins"}));
  e.Tick(0.1f);
  EXPECT_EQ(runner.steps,
            (std::vector<std::string>{"outer begins", "inner begins", "inner ends", "outer after inner"}));
  e.Tick(0.1f);
  EXPECT_TRUE(runner.done);
  EXPECT_EQ(runner.steps.back(), "outer ends");
}

struct StopCase {
  const char* name;
  std::function<void(Engine&, GameObject&, Runner&, engine::RoutineId)> stop;
};

// Whatever stops it, a stopped routine never resumes, not even once its component is back.
TEST_F(RoutineTest, StoppedRoutineNeverResumes) {
  const std::vector<StopCase> cases = {
      {"component disabled", [](Engine&, GameObject&, Runner& r, engine::RoutineId) { r.SetEnabled(false); }},
      {"object deactivated", [](Engine&, GameObject& o, Runner&, engine::RoutineId) { o.SetActive(false); }},
      {"parent deactivated",
       [](Engine&, GameObject& o, Runner&, engine::RoutineId) { o.transform().parent()->gameObject().SetActive(false); }},
      {"component destroyed", [](Engine& e, GameObject&, Runner& r, engine::RoutineId) { e.Destroy(r); }},
      {"object destroyed", [](Engine& e, GameObject& o, Runner&, engine::RoutineId) { e.Destroy(o); }},
      {"parent destroyed",
       [](Engine& e, GameObject& o, Runner&, engine::RoutineId) { e.Destroy(o.transform().parent()->gameObject()); }},
      {"StopAllRoutines", [](Engine&, GameObject&, Runner& r, engine::RoutineId) { r.StopAllRoutines(); }},
      {"StopRoutine by id", [](Engine&, GameObject&, Runner& r, engine::RoutineId id) { r.StopRoutine(id); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine local;
    GameObject& parent = local.CreateObject("parent");
    GameObject& o = local.CreateObject("child", &parent.transform());
    Runner& r = o.AddComponent<Runner>();
    // Some rows destroy the component, after which r and o dangle. The Ref tells those rows apart,
    // and the block that switches things back on is entered only while it reads true.
    engine::Ref<Runner> ref = r;
    engine::RoutineId id = r.StartRoutine(r.Wait(0.05f));
    ASSERT_TRUE(id);
    // Uses up 0.01 s of the 0.05 s wait, so the routine is suspended when stop acts on it.
    local.Tick(0.01f);
    c.stop(local, o, r, id);
    for (int i = 0; i < 10; ++i) local.Tick(0.05f);
    if (ref) {
      // Undoes all three ways of switching off, whichever the row used. The ten frames that follow
      // would complete a routine that had only been paused.
      parent.SetActive(true);
      o.SetActive(true);
      r.SetEnabled(true);
      for (int i = 0; i < 10; ++i) local.Tick(0.05f);
      EXPECT_FALSE(r.done);
    }
    EXPECT_EQ(local.RunningRoutineCount(), 0u);
  }
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOne) {
  Runner& other = e.CreateObject("other").AddComponent<Runner>();
  engine::RoutineId first = runner.StartRoutine(runner.Wait(0.05f));
  engine::RoutineId second = runner.StartRoutine(runner.Frames(2));
  other.StartRoutine(other.Wait(0.05f));
  EXPECT_NE(first.value, second.value);
  runner.StopRoutine(first);
  other.StopRoutine(second);  // not its routine: no effect
  for (int i = 0; i < 5; ++i) e.Tick(0.05f);
  // "waited" is absent because the first routine was stopped, while the second ran to its end
  // although another component had tried to stop it.
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"frame 0", "frame 1", "end 2"}));
  EXPECT_TRUE(other.done);
}

TEST_F(RoutineTest, NotStartedOnADisabledComponent) {
  engine::LogCapture cap;
  runner.SetEnabled(false);
  // The returned id reads as false and the body never begins. Wait(0) needs a single frame, so the
  // five ticks after enabling would reveal a start that had merely been postponed.
  EXPECT_FALSE(runner.StartRoutine(runner.Wait(0)));
  EXPECT_TRUE(cap.Contains("routine not started: runner is inactive or disabled"));
  runner.SetEnabled(true);
  for (int i = 0; i < 5; ++i) e.Tick(0.1f);
  EXPECT_FALSE(runner.done);
}

class StartsInAwake : public engine::Behaviour<StartsInAwake> {
 public:
  bool disableInAwake = false;
  bool done = false;
  void Awake() override {
    // Started before the component switches itself off, so the request is accepted and the routine
    // then stopped. In the opposite order it would be refused, with a line in the log.
    StartRoutine(Run());
    if (disableInAwake) SetEnabled(false);
  }
  Routine Run() {
    co_await NextFrame{};
    done = true;
  }
};

// Awake is where many components kick off their work; the routine obeys the same stop rules.
TEST_F(RoutineTest, StartedFromAwake) {
  engine::LogCapture cap;
  auto& runs = e.CreateObject("a").AddComponent<StartsInAwake>();
  GameObject& b = e.CreateObject("b");
  {
    // disableInAwake has to be set before Awake reads it, so Awake must wait for the end of this
    // scope.
    Engine::BuildScope scope(e);
    b.AddComponent<StartsInAwake>().disableInAwake = true;
  }
  e.Tick(0.1f);
  EXPECT_TRUE(runs.done);
  b.GetComponent<StartsInAwake>()->SetEnabled(true);
  e.Tick(0.1f);
  EXPECT_FALSE(b.GetComponent<StartsInAwake>()->done);
  // An empty log shows that neither start was refused, although Awake comes before OnEnable.
  EXPECT_TRUE(cap.Texts().empty());
}

TEST_F(RoutineTest, DisablingItsOwnComponentMidRunIsSafe) {
  runner.StartRoutine(runner.DisableSelf());
  runner.StartRoutine(runner.OuterOfDisablingInner());
  for (int i = 0; i < 5; ++i) e.Tick(0.1f);
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"after disable"}));
  EXPECT_EQ(e.RunningRoutineCount(), 0u);
  // Enabling the component again must not revive what disabling it stopped, hence the unchanged
  // steps below.
  runner.SetEnabled(true);
  for (int i = 0; i < 5; ++i) e.Tick(0.1f);
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"after disable"}));
}

TEST_F(RoutineTest, DestroyingItsOwnObjectMidRunIsSafe) {
  engine::Ref<Runner> ref = runner;
  bool destroyed = false, resumed = false;
  runner.StartRoutine(runner.DestroySelf(&destroyed, &resumed));
  e.Tick(0.1f);
  EXPECT_TRUE(destroyed);
  // The object is gone by the end of the same tick in which the routine asked for its destruction.
  EXPECT_FALSE(ref);
  for (int i = 0; i < 3; ++i) e.Tick(0.1f);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(e.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
  for (bool beforeFirstWait : {true, false}) {
    SCOPED_TRACE(beforeFirstWait ? "before the first wait" : "after a wait");
    engine::LogCapture cap;
    Engine local;
    Runner& r = local.CreateObject("r").AddComponent<Runner>();
    r.StartRoutine(r.Throws(beforeFirstWait));
    r.StartRoutine(r.Frames(3));
    for (int i = 0; i < 5; ++i) local.Tick(0.1f);
    EXPECT_EQ(cap.Texts(), (std::vector<std::string>{"routine ended by an exception: boom"}));
    // Only Frames can have set this, as Throws never does, so the neighbouring routine carried on
    // after the exception.
    EXPECT_TRUE(r.done);
    EXPECT_EQ(local.RunningRoutineCount(), 0u);
  }
}

TEST_F(RoutineTest, ThrowingWaitConditionIsLoggedAndEndsTheRoutine) {
  engine::LogCapture cap;
  runner.StartRoutine(runner.PredicateThrows());
  runner.StartRoutine(runner.Frames(2));
  for (int i = 0; i < 4; ++i) e.Tick(0.1f);
  EXPECT_EQ(cap.Texts(), (std::vector<std::string>{"routine ended by an exception: bad predicate"}));
  // PredicateThrows never sets done, so this and "end 2" come from the Frames(2) started after it.
  EXPECT_TRUE(runner.done);
  EXPECT_EQ(runner.steps.back(), "end 2");
  EXPECT_EQ(e.RunningRoutineCount(), 0u);
}

class Starter : public engine::Behaviour<Starter> {
 public:
  Runner* target = nullptr;
  Routine Go() {
    co_await NextFrame{};
    target->StartRoutine(target->Frames(1));
  }
};

TEST_F(RoutineTest, RoutineStartedInsideARoutineRunsAtOnce) {
  Runner& other = e.CreateObject("other").AddComponent<Runner>();
  auto& starter = e.CreateObject("starter").AddComponent<Starter>();
  starter.target = &other;
  starter.StartRoutine(starter.Go());
  e.Tick(0.1f);
  // The new routine takes its first step inside StartRoutine, in frame 1. Although it was added
  // while routines were being resumed, it is not resumed again in that frame; its end comes in
  // frame 2.
  EXPECT_EQ(other.steps, (std::vector<std::string>{"frame 1"}));
  e.Tick(0.1f);
  EXPECT_EQ(other.steps, (std::vector<std::string>{"frame 1", "end 2"}));
}

// Starts many routines from inside a running one, so the scheduler's list grows (and moves) under
// the resume; the starter then carries on through two more frames.
class Crowd : public engine::Behaviour<Crowd> {
 public:
  Runner* target = nullptr;
  std::vector<std::string> steps;
  Routine Go(int n) {
    co_await NextFrame{};
    for (int i = 0; i < n; ++i) target->StartRoutine(target->Frames(1));
    steps.push_back("started");
    co_await NextFrame{};
    steps.push_back("ended");
  }
};

TEST_F(RoutineTest, ManyRoutinesStartedByARunningOneAllRun) {
  constexpr int kStarted = 200;
  auto& crowd = e.CreateObject("crowd").AddComponent<Crowd>();
  crowd.target = &runner;
  crowd.StartRoutine(crowd.Go(kStarted));
  runner.StartRoutine(runner.Frames(3));
  e.Tick(0.1f);
  EXPECT_EQ(crowd.steps, (std::vector<std::string>{"started"}));
  // The 200 started ones plus the crowd's own routine and the runner's Frames(3), 202 in all.
  EXPECT_EQ(e.RunningRoutineCount(), 2u + kStarted);
  e.Tick(0.1f);
  e.Tick(0.1f);
  EXPECT_EQ(crowd.steps, (std::vector<std::string>{"started", "ended"}));
  // Each started one's first frame and its end a frame later, beside the first routine's frames.
  EXPECT_EQ(std::count(runner.steps.begin(), runner.steps.end(), "frame 1"), kStarted + 1);
  // 200 and not 201 as for "frame 1": the runner's first routine has three rounds to go through,
  // so it records "frame 2" in this frame and ends in frame 3.
  EXPECT_EQ(std::count(runner.steps.begin(), runner.steps.end(), "end 2"), kStarted);
  EXPECT_EQ(runner.steps.back(), "end 3");
  EXPECT_EQ(e.RunningRoutineCount(), 0u);
}

// A wait condition that turns its own component off: the routine stops while its predicate (which
// lives in the routine's frame) is running, and the frame must not be freed under it.
class SelfStopper : public engine::Behaviour<SelfStopper> {
 public:
  int calls = 0;
  bool resumed = false;
  std::string afterStop;
  Routine Go() {
    std::string label = "a label long enough to live on the heap, not in the string";
    auto stopsItself = [this, label] {
      if (++calls == 1) return false;  // tested when awaited: wait
      SetEnabled(false);               // tested by the frame's routine stage: stops this routine
      afterStop = label;               // and still reads the predicate's captures
      return true;
    };
    co_await WaitUntil{stopsItself};
    resumed = true;
  }
};

TEST_F(RoutineTest, WaitConditionThatStopsItsOwnRoutineEndsItSafely) {
  auto& stopper = e.CreateObject("stopper").AddComponent<SelfStopper>();
  stopper.StartRoutine(stopper.Go());
  e.Tick(0.1f);
  EXPECT_EQ(stopper.afterStop, "a label long enough to live on the heap, not in the string");
  e.Tick(0.1f);
  // Tested once when awaited, once in frame 1 and not again in frame 2. The true returned by the
  // second test is ignored, because the routine had been stopped by then.
  EXPECT_EQ(stopper.calls, 2);
  EXPECT_FALSE(stopper.resumed);
  EXPECT_EQ(e.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilKeepsAPredicateWithOwningCaptures) {
  auto ready = std::make_shared<bool>(false);
  // The routine keeps its own copies of the pointer, as its parameter and inside the predicate.
  // The use count can return to 1 only when the routine's frame has been destroyed.
  runner.StartRoutine(runner.WaitsOnSharedState(ready));
  e.Tick(0.1f);
  EXPECT_TRUE(runner.steps.empty());
  *ready = true;
  e.Tick(0.1f);
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"a label"}));
  EXPECT_EQ(ready.use_count(), 1);  // the predicate's copy is gone once the routine ended
}

}  // namespace
