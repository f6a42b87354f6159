/*
 * Runs the tween manager inside real engines and checks its tweens frame by frame. A test makes a
 * tween with To, moves time on with Tick, then reads the animated number, the handle and
 * ActiveCount. The expected path is that To writes nothing, an update past the delay reads the
 * start value, updates write through the setter, and landing on the end runs the completion
 * callback and ends the handle. Other tests disturb that path: targets are destroyed, tweens are
 * killed or made inside callbacks, callbacks throw, and handles outlive their tween or engine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/tween/tween_manager.h"

namespace {

using engine::Engine;
using engine::GameObject;
using tween::Ease;
using tween::Tween;
using tween::TweenManager;

// A component with one animated number that counts the setter's calls.
class Probe : public engine::Behaviour<Probe> {
 public:
  float value = 0;
  // Shows a setter call even when it writes the value already there.
  int sets = 0;
};

engine::Settings WithDefaultEase(std::optional<std::string> name) {
  engine::Settings s;
  // Without a name the setting stays undeclared, which is a different case from a declared but
  // unknown name.
  if (name) s.Declare("tweenDefaultEase", *name);
  return s;
}

// Linear by default so values read as plain fractions of the way.
class TweenTest : public ::testing::Test {
 protected:
  Tween ValueTo(float end, float duration) { return ValueTo(probe, end, duration); }
  // Getter and setter hold p by reference, so they may run only while the probe lives. Passing p
  // as the target as well is what lets the manager drop the tween when the probe goes.
  Tween ValueTo(Probe& p, float end, float duration) {
    return tweens.To(
        p, [&p] { return p.value; },
        [&p](float v) {
          p.value = v;
          ++p.sets;
        },
        end, duration);
  }
  Probe& AddProbe(const char* name) { return e.CreateObject(name).AddComponent<Probe>(); }

  // Declaration order matters: the references below are initialised from e, so the engine has to
  // be built first, and it is destroyed after them.
  Engine e{WithDefaultEase("Linear")};
  GameObject& object = e.CreateObject("panel");
  Probe& probe = object.AddComponent<Probe>();
  TweenManager& tweens = TweenManager::Of(e);
};

TEST_F(TweenTest, OneManagerPerEngine) {
  EXPECT_EQ(&TweenManager::Of(e), &tweens);
  EXPECT_EQ(&e.Extension<TweenManager>(), &tweens);
  EXPECT_EQ(tweens.DefaultEase(), Ease::Linear());
}

TEST_F(TweenTest, RunsOverGameTimeAndLandsExactlyOnTheEnd) {
  probe.value = 2;
  int completions = 0;
  float valueAtCompletion = 0;
  Tween t = ValueTo(10, 1).OnComplete([&] {
    ++completions;
    valueAtCompletion = probe.value;
  });
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  e.Tick(0.25f);
  // A quarter of the way from 2 to 10: 2 + 0.25 × 8 = 4. After 0.75 s it is 2 + 0.75 × 8 = 8.
  EXPECT_FLOAT_EQ(probe.value, 4);
  e.Tick(0.5f);
  EXPECT_FLOAT_EQ(probe.value, 8);
  EXPECT_EQ(completions, 0);
  e.Tick(0.5f);  // past the end: clamps
  EXPECT_EQ(probe.value, 10);
  EXPECT_EQ(completions, 1);
  // The final value is written before the callback runs, so a callback can rely on it.
  EXPECT_EQ(valueAtCompletion, 10);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  // Taken after landing, to show that later frames no longer reach the setter.
  const int sets = probe.sets;
  for (int i = 0; i < 3; ++i) e.Tick(0.5f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(probe.sets, sets);
}

TEST_F(TweenTest, EndValueIsExactAfterManyUnevenSteps) {
  probe.value = 0.1f;
  int completions = 0;
  ValueTo(0.7f, 1).SetEase(Ease::OutQuad()).OnComplete([&] { ++completions; });
  // 70 steps of 1/60 s are about 1.17 s, enough to pass the end despite rounding in the summed
  // time. The exact comparison below requires the end value itself, since start + (end - start)
  // may round differently.
  for (int i = 0; i < 70; ++i) e.Tick(1 / 60.f);
  EXPECT_EQ(probe.value, 0.7f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsNotWhenMade) {
  probe.value = 0;
  ValueTo(10, 1);
  probe.value = 6;  // moved before the first update
  e.Tick(0.5f);
  // Halfway from 6 to 10. A start captured when the tween was made would give 5.
  EXPECT_FLOAT_EQ(probe.value, 8);
}

TEST_F(TweenTest, ZeroLengthLandsOnTheNextUpdateAndCompletesOnce) {
  probe.value = 1;
  int completions = 0;
  Tween t = ValueTo(5, 0).OnComplete([&] { ++completions; });
  // Even a zero length tween writes nothing inside To, so the caller still has time to attach
  // OnComplete.
  EXPECT_EQ(probe.value, 1);
  EXPECT_TRUE(t.IsActive());
  e.Tick(1 / 60.f);
  EXPECT_EQ(probe.value, 5);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
  e.Tick(1 / 60.f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ZeroLengthLandsEvenWhenGameTimeIsStopped) {
  // No game time passes at all in this frame, so landing cannot depend on elapsed time growing.
  e.time().timeScale = 0;
  ValueTo(5, 0);
  e.Tick(1 / 60.f);
  EXPECT_EQ(probe.value, 5);
}

TEST_F(TweenTest, TimeScaleSlowsAndStopsTweens) {
  ValueTo(1, 1);
  e.time().timeScale = 0.5f;
  e.Tick(0.5f);
  // 0.5 s at half speed is 0.25 s of game time. The stopped frame adds nothing, and 0.25 s at
  // double speed adds 0.5, giving 0.75.
  EXPECT_FLOAT_EQ(probe.value, 0.25f);
  e.time().timeScale = 0;
  e.Tick(0.5f);
  EXPECT_FLOAT_EQ(probe.value, 0.25f);
  e.time().timeScale = 2;
  e.Tick(0.25f);
  EXPECT_FLOAT_EQ(probe.value, 0.75f);
}

TEST_F(TweenTest, DelayWaitsInGameTimeThenReadsTheStart) {
  probe.value = 0;
  ValueTo(1, 1).SetDelay(0.5f);
  e.Tick(0.25f);
  EXPECT_EQ(probe.sets, 0);
  probe.value = 0.5f;  // changed during the delay: this is the start
  e.Tick(0.25f);       // delay over, nothing of the run elapsed yet
  EXPECT_FLOAT_EQ(probe.value, 0.5f);
  e.Tick(0.5f);
  // Half of the 1 s run from the new start: 0.5 + 0.5 × (1 - 0.5) = 0.75.
  EXPECT_FLOAT_EQ(probe.value, 0.75f);
}

TEST_F(TweenTest, TimeBeyondTheDelayRunsTheTween) {
  ValueTo(1, 1).SetDelay(0.5f);
  e.Tick(0.75f);
  // The frame covers 0.75 s, of which 0.5 s is delay; the remaining 0.25 s counts at once, so a
  // long frame does not make the tween late.
  EXPECT_FLOAT_EQ(probe.value, 0.25f);
}

TEST_F(TweenTest, DelayCannotBeChangedOnceStarted) {
  Tween t = ValueTo(1, 1);
  e.Tick(0.25f);
  // Ignored, not refused: the tween goes on to 0.5, where a delay taken now would hold it at 0.25.
  t.SetDelay(10);
  e.Tick(0.25f);
  EXPECT_FLOAT_EQ(probe.value, 0.5f);
}

TEST_F(TweenTest, DefaultEaseIsTheNamedSetting) {
  Engine inQuad(WithDefaultEase("InQuad"));
  Probe& p = inQuad.CreateObject("p").AddComponent<Probe>();
  TweenManager& m = TweenManager::Of(inQuad);
  EXPECT_EQ(m.DefaultEase(), Ease::InQuad());
  m.To(p, [&] { return p.value; }, [&](float v) { p.value = v; }, 1.0f, 1.0f);
  // InQuad gives 0.5² = 0.25 here; the fixture's Linear would give 0.5, so each engine follows its
  // own setting.
  inQuad.Tick(0.5f);
  EXPECT_FLOAT_EQ(p.value, 0.25f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadWithoutTheSetting) {
  engine::LogCapture log;
  Engine bare(WithDefaultEase(std::nullopt));
  EXPECT_EQ(TweenManager::Of(bare).DefaultEase(), Ease::OutQuad());
  EXPECT_TRUE(log.Texts().empty());
}

TEST_F(TweenTest, UnknownDefaultEaseIsLoggedOnceAndOutQuadUsed) {
  // Created before the engine, so a message is caught whether the setting is read when the manager
  // is made or at the first tween.
  engine::LogCapture log;
  Engine bad(WithDefaultEase("Wobbly"));
  Probe& p = bad.CreateObject("p").AddComponent<Probe>();
  TweenManager& m = TweenManager::Of(bad);
  float other = 0;
  m.To(p, [&] { return p.value; }, [&](float v) { p.value = v; }, 1.0f, 1.0f);
  m.To(p, [&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
  bad.Tick(0.5f);
  // OutQuad at the halfway point: 1 - 0.5² = 0.75.
  EXPECT_FLOAT_EQ(p.value, 0.75f);
  // Two tweens used the default, yet the bad name is reported once.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.Texts()[0], "Unknown ease \"Wobbly\" in setting tweenDefaultEase; using OutQuad");
}

// Destroying the target drops its tweens that very frame: no setter call, no completion.
struct TargetLoss {
  const char* name;
  std::function<void(Engine&, GameObject&, Probe&)> destroy;
};

TEST_F(TweenTest, DroppedSilentlyWithTheirTarget) {
  // The three rows destroy the target at different levels. The last one climbs from the child to
  // its parent, so it needs the hierarchy built in the loop.
  const TargetLoss cases[] = {
      {"object", [](Engine& e, GameObject& o, Probe&) { e.Destroy(o); }},
      {"component", [](Engine& e, GameObject&, Probe& p) { e.Destroy(p); }},
      {"parent", [](Engine& e, GameObject& o, Probe&) { e.Destroy(o.transform().parent()->gameObject()); }},
  };
  for (const TargetLoss& c : cases) {
    SCOPED_TRACE(c.name);
    Engine local(WithDefaultEase("Linear"));
    GameObject& parent = local.CreateObject("parent");
    GameObject& child = local.CreateObject("child", &parent.transform());
    Probe& p = child.AddComponent<Probe>();
    TweenManager& m = TweenManager::Of(local);
    int completions = 0;
    int sets = 0;  // kept outside the probe: it is gone after the frame
    Tween t = m.To(p, [&] { return p.value; },
                   [&](float v) {
                     p.value = v;
                     ++sets;
                   },
                   1.0f, 1.0f)
                  .OnComplete([&] { ++completions; });
    local.Tick(0.25f);
    EXPECT_EQ(sets, 1);
    c.destroy(local, child, p);
    // Checked before the next Tick: the handle reports the loss as soon as Destroy returns,
    // although the object is not freed yet.
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(m.ActiveCount(), 0u);
    local.Tick(0.25f);  // the target is still there in the tween stage, pending destroy
    EXPECT_EQ(sets, 1);
    t.Kill(true);  // too late to complete
    local.Tick(0.25f);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(m.ActiveCount(), 0u);
  }
}

// Destroys its probe in LateUpdate, after the frame's tween stage: the probe is freed at the end of
// that frame, before the tween manager sees it pending.
class LateDestroyer : public engine::Behaviour<LateDestroyer> {
 public:
  engine::Engine* owner = nullptr;  // the engine that owns the probe
  GameObject* victim = nullptr;
  void LateUpdate() override {
    // Clearing victim while passing it on makes this a single Destroy; a later LateUpdate would
    // otherwise use a pointer to a freed object.
    if (victim) owner->Destroy(*std::exchange(victim, nullptr));
  }
};

// The target is freed between two tween stages without ever being seen pending destroy: the next
// update must not call the setter on it.
TEST_F(TweenTest, DroppedWhenTheTargetIsFreedBetweenTweenStages) {
  struct Case {
    const char* name;
    bool targetInAnotherEngine;
  };
  for (const Case c : {Case{"same engine", false}, Case{"another engine's object", true}}) {
    SCOPED_TRACE(c.name);
    Engine local(WithDefaultEase("Linear"));
    std::optional<Engine> other;
    // With the target in a second engine, only that engine is ticked while the target dies, so the
    // manager holding the tween gets no update in between and must find out at its next one.
    if (c.targetInAnotherEngine) other.emplace(WithDefaultEase("Linear"));
    Engine& owner = c.targetInAnotherEngine ? *other : local;
    GameObject& target = owner.CreateObject("target");
    Probe& p = target.AddComponent<Probe>();
    LateDestroyer& destroyer = owner.CreateObject("destroyer").AddComponent<LateDestroyer>();
    destroyer.owner = &owner;
    int sets = 0;  // kept outside the probe: it is freed mid-test
    // The setter only counts and leaves p alone, so a wrong late call shows up as a number instead
    // of a write to freed memory.
    Tween t = TweenManager::Of(local).To(p, [&p] { return p.value; }, [&p, &sets](float) { ++sets; }, 1.0f, 1.0f);
    local.Tick(0.25f);
    EXPECT_EQ(sets, 1);
    destroyer.victim = &target;
    // In one engine its tween stage runs first; then LateUpdate destroys the target and the end of
    // the frame frees it.
    owner.Tick(0.25f);
    // In one engine the owner's Tick also runs the tween stage, adding a second setter call before
    // the target is freed. With two engines the tween's manager has not moved, so the count stays
    // at 1.
    const int setsBefore = c.targetInAnotherEngine ? 1 : 2;
    EXPECT_EQ(sets, setsBefore);
    local.Tick(0.25f);
    EXPECT_EQ(sets, setsBefore);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(TweenManager::Of(local).ActiveCount(), 0u);
  }
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd) {
  Probe& other = AddProbe("other");
  int completions = 0;
  Tween stop = ValueTo(1, 1).OnComplete([&] { ++completions; });
  Tween finish = ValueTo(other, 3, 1).OnComplete([&] { ++completions; });
  e.Tick(0.5f);
  stop.Kill();
  // The jump to the end and the completion happen inside Kill itself, so the checks below need no
  // further Tick.
  finish.Kill(true);
  EXPECT_FLOAT_EQ(probe.value, 0.5f);
  EXPECT_EQ(other.value, 3);
  EXPECT_EQ(completions, 1);
  finish.Kill(true);  // a second kill does nothing
  e.Tick(0.5f);
  EXPECT_FLOAT_EQ(probe.value, 0.5f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillCompleteBeforeStartSetsTheEnd) {
  probe.value = 7;
  int completions = 0;
  // The delay is skipped too: the value goes from 7 to 2 without a single frame.
  ValueTo(2, 1).SetDelay(5).OnComplete([&] { ++completions; }).Kill(true);
  EXPECT_EQ(probe.value, 2);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillTweensOfMatchesTheTargetOnly) {
  Probe& other = AddProbe("other");
  int completions = 0;
  ValueTo(1, 1).OnComplete([&] { ++completions; });
  ValueTo(1, 2).OnComplete([&] { ++completions; });
  Tween others = ValueTo(other, 1, 1);
  // Shares the probe's GameObject but is a different target, so killing by component must leave it
  // running.
  tweens.To(object, [] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);  // the object, not its component
  // Returns how many tweens it ended. Four were active, so two remain: the one on the other probe
  // and the one on the object.
  EXPECT_EQ(tweens.KillTweensOf(probe, true), 2);
  EXPECT_EQ(probe.value, 1);
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(others.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 2u);
  EXPECT_EQ(tweens.KillTweensOf(probe), 0);
  EXPECT_EQ(tweens.KillTweensOf(object), 1);
}

TEST_F(TweenTest, ChainsFromCompletion) {
  std::vector<std::string> steps;
  ValueTo(1, 0.5f).OnComplete([&] {
    steps.push_back("first done at " + std::to_string(probe.value));
    // Made while the manager is updating. It reads its start on the next update, when probe.value
    // is 1, and so runs from 1 to 0.
    ValueTo(0, 0.5f).OnComplete([&] { steps.push_back("second done at " + std::to_string(probe.value)); });
  });
  e.Tick(0.5f);
  EXPECT_EQ(steps, (std::vector<std::string>{"first done at 1.000000"}));
  EXPECT_EQ(probe.value, 1);  // the second starts on the next update
  e.Tick(0.25f);
  EXPECT_FLOAT_EQ(probe.value, 0.5f);
  e.Tick(0.25f);
  EXPECT_EQ(steps, (std::vector<std::string>{"first done at 1.000000", "second done at 0.000000"}));
}

TEST_F(TweenTest, ZeroLengthTweenRemadeFromItsCompletionRunsOncePerUpdate) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    // If a tween made in a completion ran in the same update, this chain would never let Tick
    // return.
    ValueTo(static_cast<float>(runs), 0).OnComplete(again);
  };
  ValueTo(0, 0).OnComplete(again);
  for (int i = 0; i < 3; ++i) e.Tick(1 / 60.f);
  EXPECT_EQ(runs, 3);
  // The three updates land on 0, 1 and 2 in turn; the tween towards 3 has been made but still
  // waits, which is the one active below.
  EXPECT_EQ(probe.value, 2);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

// Setters and callbacks that make and end tweens while the manager iterates them.
TEST_F(TweenTest, SettersAndCallbacksMayMakeAndEndTweens) {
  std::vector<Tween> made;
  Probe& sink = AddProbe("sink");
  // Declared before it is assigned so that the setter can capture it by reference and end its own
  // tween. This works because To returns before the setter is first called.
  Tween self;
  self = tweens.To(
      probe, [&] { return probe.value; },
      [&](float v) {
        probe.value = v;
        for (int i = 0; i < 40; ++i) made.push_back(ValueTo(sink, 1, 1));  // grows the slots
        self.Kill();  // ends the tween whose setter is running
      },
      1.0f, 1.0f);
  Tween completing;
  completing = ValueTo(1, 1);
  Tween victim = ValueTo(sink, 5, 1);
  completing.OnComplete([&] { victim.Kill(); });
  // Calls Kill(true) from inside its own setter, which has to end the tween and not recurse
  // without limit.
  Tween jumper = tweens.To(
      sink, [] { return 0.0f; }, [&](float) { jumper.Kill(true); }, 1.0f, 1.0f);
  e.Tick(0.25f);
  EXPECT_FALSE(self.IsActive());
  EXPECT_FALSE(jumper.IsActive());
  // A second run of that setter would have made 80.
  EXPECT_EQ(made.size(), 40u);  // the first run's setter, once
  for (const Tween& t : made) EXPECT_TRUE(t.IsActive());
  // Runs the completion at once, and that callback ends a different tween, victim.
  completing.Kill(true);
  EXPECT_FALSE(victim.IsActive());
  e.Tick(1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, AThrowingSetterIsLoggedAndEndsOnlyItsTween) {
  engine::LogCapture log;
  Tween bad = tweens.To(probe, [] { return 0.0f; }, [](float) { throw std::runtime_error("no panel"); }, 1.0f, 1.0f);
  // Has the same target as the throwing tween, so its progress shows that the error ends one tween
  // and not the rest of the target's.
  Tween good = ValueTo(1, 1);
  e.Tick(0.5f);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_TRUE(good.IsActive());
  EXPECT_FLOAT_EQ(probe.value, 0.5f);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Tween ended: its callback threw: no panel"}));
}

TEST_F(TweenTest, HandlesOfEndedTweensStayEnded) {
  Tween none;
  // A default made handle refers to no tween, so the whole chain has no effect.
  none.SetEase(Ease::InQuad()).SetDelay(1).OnComplete([] {}).Kill(true);
  EXPECT_FALSE(none.IsActive());

  int firstCompletions = 0;
  Tween first = ValueTo(1, 0).OnComplete([&] { ++firstCompletions; });
  e.Tick(0.1f);
  Tween second = ValueTo(-1, 1);  // likely reuses the first tween's slot
  first.Kill();
  // Must not attach to second through a shared slot: firstCompletions would then reach 2 when
  // second lands.
  first.OnComplete([&] { ++firstCompletions; });
  EXPECT_TRUE(second.IsActive());
  e.Tick(1);
  EXPECT_EQ(probe.value, -1);
  EXPECT_EQ(firstCompletions, 1);
}

TEST_F(TweenTest, HandleOutlivingItsEngineIsInert) {
  Tween kept;
  {
    Engine gone;
    Probe& p = gone.CreateObject("p").AddComponent<Probe>();
    kept = TweenManager::Of(gone).To(p, [&] { return p.value; }, [&](float v) { p.value = v; }, 1.0f, 1.0f);
    EXPECT_TRUE(kept.IsActive());
  }
  EXPECT_FALSE(kept.IsActive());
  // The setter refers to a probe that went with its engine, so completing here must not call it.
  kept.Kill(true);
}

class Spawner : public engine::Behaviour<Spawner> {
 public:
  Probe* probe = nullptr;
  // Update runs each frame; the flag keeps it to one tween.
  bool spawned = false;
  void Update() override {
    if (spawned) return;
    spawned = true;
    // Both lambdas copy the probe pointer, so they do not depend on the Spawner itself.
    TweenManager::Of(engine()).To(
        *probe, [p = probe] { return p->value; }, [p = probe](float v) { p->value = v; }, 1.0f, 1.0f);
  }
};

TEST_F(TweenTest, TweenMadeDuringAFrameAdvancesFromTheNextFrame) {
  Spawner& s = object.AddComponent<Spawner>();
  s.probe = &probe;
  e.Tick(0.25f);  // made in Update: this frame's time passed before it existed
  EXPECT_EQ(probe.value, 0);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  e.Tick(0.25f);
  // After two frames of 0.25 s only the second one counts.
  EXPECT_FLOAT_EQ(probe.value, 0.25f);
}

TEST_F(TweenTest, WorksForEveryValueType) {
  engine::Vector2 v2{0, 0};
  engine::Vector3 v3{0, 0, 0};
  engine::Color c = engine::Color::Black();
  // The target sets a tween's lifetime, not where its value lives: the three tweens here animate
  // local variables while naming the probe.
  tweens.To(probe, [&] { return v2; }, [&](engine::Vector2 v) { v2 = v; }, engine::Vector2{2, -4}, 1);
  tweens.To(probe, [&] { return v3; }, [&](engine::Vector3 v) { v3 = v; }, engine::Vector3{2, 4, 6}, 1);
  tweens.To(probe, [&] { return c; }, [&](engine::Color v) { c = v; }, engine::Color{1, 0.5f, 0, 0}, 1);
  e.Tick(0.5f);
  EXPECT_EQ(v2, (engine::Vector2{1, -2}));
  EXPECT_EQ(v3, (engine::Vector3{1, 2, 3}));
  // Each channel moves on its own, alpha included: Black starts opaque, so alpha goes from 1 to 0
  // and is 0.5 halfway.
  EXPECT_EQ(c, (engine::Color{0.5f, 0.25f, 0, 0.5f}));
  e.Tick(0.5f);
  EXPECT_EQ(c, (engine::Color{1, 0.5f, 0, 0}));
}

TEST_F(TweenTest, OvershootingEasesAreNotClamped) {
  ValueTo(1, 1).SetEase(Ease::OutBack());
  e.Tick(0.5f);
  // OutBack at 0.5 is about 1.0877; clamping would cut it to 1.
  EXPECT_GT(probe.value, 1.05f);
}

TEST_F(TweenTest, RefusesBadArguments) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Zero is missing from this list because a zero length is valid.
  for (float duration : {-0.1f, nan, inf}) EXPECT_THROW(ValueTo(1, duration), std::invalid_argument) << duration;
  EXPECT_THROW(tweens.To(probe, std::function<float()>(), [](float) {}, 1.0f, 1.0f), std::invalid_argument);
  EXPECT_THROW(tweens.To(probe, [] { return 0.0f; }, std::function<void(float)>(), 1.0f, 1.0f), std::invalid_argument);
  Tween t = ValueTo(1, 1);
  for (float delay : {-1.0f, nan, inf}) EXPECT_THROW(t.SetDelay(delay), std::invalid_argument) << delay;
  // The one left is t: refused calls leave no tween behind, and a refused delay does not end the
  // tween it was meant for.
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  try {
    ValueTo(1, -2);
  } catch (const std::invalid_argument& err) {
    EXPECT_STREQ(err.what(), "tween duration must be a finite number of seconds >= 0, got -2.000000");
  }
}

}  // namespace
