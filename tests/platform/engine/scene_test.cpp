/*
 * Drives a small engine through scene loads, then checks which objects live, in what order their
 * callbacks ran and what lookups return. The fixture registers two scene builders and loads the
 * first at once, so each test begins in a settled scene 0 with an empty log. A load request is
 * queued, and ticking the engine carries it forward to the swap at the end of a frame. Components
 * write their callbacks into a shared step log and the builders note their runs in a second list;
 * Take hands over the steps so far and empties the log, so each check sees only what happened
 * since the last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/call_log.h"

namespace {

using engine::Engine;
using engine::GameObject;
using enginetest::AddLogged;
using enginetest::Logged;
using enginetest::Steps;
using enginetest::Take;

// Reads its builder-set fields in Awake, the way scene scripts do.
class Wired : public engine::Behaviour<Wired> {
 public:
  Steps* log = nullptr;
  int value = 0;
  engine::Ref<GameObject> partner;
  void Awake() override {
    // The log pointer is used without a null check, so it must be set before Awake runs. The "New"
    // builder sets it after AddComponent, which works because objects built by a scene wake only
    // once their builder has returned.
    log->push_back("Wired.Awake value=" + std::to_string(value) + " partner=" + (partner ? partner->name() : "none"));
  }
  void Start() override { log->push_back("Wired.Start"); }
  void Update() override { log->push_back("Wired.Update"); }
};

class Counter : public engine::Behaviour<Counter> {
 public:
  int updates = 0;
  int routineTicks = 0;
  void Update() override { ++updates; }
  // Waits before it counts, so starting the routine adds nothing by itself; each later frame adds
  // one.
  engine::Routine Count() {
    for (;;) {
      co_await engine::NextFrame{};
      ++routineTicks;
    }
  }
};

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    // Scenes are numbered in the order they are added: "Old" is 0 and "New" is 1.
    e.scenes().AddScene("Old", [this](Engine& en) {
      builds.push_back("Old");
      AddLogged(en.CreateObject("OldRoot"), log, "old");
      AddLogged(en.CreateObject("OldChild", &en.FindPath("OldRoot")->transform()), log, "oldChild");
    });
    e.scenes().AddScene("New", [this](Engine& en) {
      builds.push_back("New");
      GameObject& partner = en.CreateObject("Partner");
      Wired& w = en.CreateObject("NewRoot").AddComponent<Wired>();
      w.log = &log;
      w.value = 42;
      w.partner = partner;
    });
    e.scenes().LoadSceneImmediate(0);
    // Drops the steps and the build entry left by the first load, so tests can compare against
    // exact lists.
    Take(log);
    builds.clear();
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) e.Tick(1 / 60.f);
  }

  // The engine is declared last and so destroyed first, while the log and build list that its
  // objects and builders refer to still exist.
  Steps log;
  std::vector<std::string> builds;
  Engine e;
};

TEST_F(SceneTest, WithheldActivationKeepsTheOldScene) {
  auto op = e.scenes().LoadSceneAsync(1);
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  float last = 0;
  // Progress may stall but must not fall back. With activation withheld it stops at 0.9, however
  // many frames pass, and the new scene's builder has not even run.
  for (int i = 0; i < 30; ++i) {
    e.Tick(1 / 60.f);
    EXPECT_GE(op->progress(), last);
    last = op->progress();
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(e.scenes().activeSceneIndex(), 0);
  EXPECT_NE(e.Find("OldRoot"), nullptr);
  EXPECT_EQ(e.Find("NewRoot"), nullptr);
  EXPECT_TRUE(builds.empty());
  Steps before = Take(log);
  EXPECT_EQ(std::count(before.begin(), before.end(), "old.OnDisable"), 0);

  op->allowSceneActivation = true;
  // One tick is enough once activation is allowed, because the loading part has already finished.
  e.Tick(1 / 60.f);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(e.scenes().activeSceneIndex(), 1);
  EXPECT_EQ(e.Find("OldRoot"), nullptr);
  ASSERT_NE(e.Find("NewRoot"), nullptr);
  Steps activation = Take(log);
  // The frame's own updates come first; then the old scene goes (children first), then the new wakes.
  activation.erase(std::remove_if(activation.begin(), activation.end(),
                                  [](const std::string& s) { return s.ends_with(".Update"); }),
                   activation.end());
  EXPECT_EQ(activation, (Steps{"oldChild.OnDisable", "old.OnDisable", "oldChild.OnDestroy", "old.OnDestroy",
                               "Wired.Awake value=42 partner=Partner"}));
  // Awake ran during the swap at the end of the previous frame, so Start falls in this one, ahead
  // of the first Update.
  e.Tick(1 / 60.f);
  EXPECT_EQ(Take(log), (Steps{"Wired.Start", "Wired.Update"}));
}

TEST_F(SceneTest, DefaultActivationLoadsAfterAFewFrames) {
  auto op = e.scenes().LoadSceneAsync(1);
  int frames = enginetest::FramesUntil(e, [&] { return op->isDone(); });
  // Loading takes kLoadFrames ticks, and the swap comes in one more.
  EXPECT_EQ(frames, engine::SceneManager::kLoadFrames + 1);
  EXPECT_EQ(e.scenes().activeSceneIndex(), 1);
}

TEST_F(SceneTest, LoadSceneActivatesAtTheEndOfThisFrame) {
  auto op = e.scenes().LoadScene(1);
  // The request alone changes nothing; the old objects remain until the tick has run.
  EXPECT_NE(e.Find("OldRoot"), nullptr);
  e.Tick(1 / 60.f);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(e.Find("OldRoot"), nullptr);
}

TEST_F(SceneTest, PersistentObjectsSurviveAndKeepWorking) {
  GameObject& keep = e.CreateObject("Keep");
  GameObject& keepChild = e.CreateObject("KeepChild", &keep.transform());
  Counter& counter = keepChild.AddComponent<Counter>();
  counter.StartRoutine(counter.Count());
  e.DontDestroyOnLoad(keepChild);  // marks the whole root
  engine::Ref<Counter> ref = counter;

  // Starting from scene 0, this goes to New, back to Old and to New again, so the kept objects
  // pass through three swaps in both directions.
  for (int scene : {1, 0, 1}) {
    SCOPED_TRACE(scene);
    e.scenes().LoadScene(scene);
    // Only differences are compared. The three frames include the one in which the scenes swap, so
    // +3 shows that neither Update nor the routine misses that frame or runs twice in it.
    int updates = counter.updates, ticks = counter.routineTicks;
    Run(3);
    ASSERT_TRUE(ref);
    EXPECT_EQ(counter.updates, updates + 3);
    EXPECT_EQ(counter.routineTicks, ticks + 3);
    EXPECT_EQ(e.Find("Keep"), &keep);
    EXPECT_EQ(e.FindPath("Keep/KeepChild"), &keepChild);
    EXPECT_EQ(e.FindObjectOfType<Counter>(), &counter);
    // A persistent object belongs to no scene, which reads as index -1.
    EXPECT_EQ(keep.sceneIndex(), -1);
  }
}

TEST_F(SceneTest, LoadsAreServedInRequestOrder) {
  auto first = e.scenes().LoadSceneAsync(1);
  auto second = e.scenes().LoadSceneAsync(0);
  auto third = e.scenes().LoadSceneAsync(1);
  // Looking after every tick catches a later load that overtakes an earlier one; the final build
  // list alone would not show when each was reported done.
  while (!third->isDone()) {
    e.Tick(1 / 60.f);
    if (second->isDone()) {
      EXPECT_TRUE(first->isDone());
    }
    if (third->isDone()) {
      EXPECT_TRUE(second->isDone());
    }
  }
  EXPECT_EQ(builds, (std::vector<std::string>{"New", "Old", "New"}));
}

TEST_F(SceneTest, WithheldLoadHoldsTheQueue) {
  auto first = e.scenes().LoadSceneAsync(1);
  first->allowSceneActivation = false;
  // LoadScene normally swaps at the end of the same frame, but here it stands behind the withheld
  // load and has to wait. Once that is released, three ticks are enough for both.
  auto second = e.scenes().LoadScene(0);
  Run(20);
  EXPECT_TRUE(builds.empty());
  EXPECT_FALSE(second->isDone());
  first->allowSceneActivation = true;
  Run(3);
  EXPECT_EQ(builds, (std::vector<std::string>{"New", "Old"}));
}

TEST_F(SceneTest, OutOfRangeIndex) {
  // With two scenes the valid indexes are 0 and 1, so 2 is the first one past the end.
  for (int index : {-1, 2, 99}) {
    SCOPED_TRACE(index);
    engine::LogCapture cap;
    EXPECT_EQ(e.scenes().LoadSceneAsync(index), nullptr);
    EXPECT_TRUE(cap.Contains("scene " + std::to_string(index) + " is not in the build"));
    // The immediate form has no operation to return as null, so it reports a bad index by
    // throwing. The ten frames that follow show that neither refused request was left in the
    // queue.
    EXPECT_THROW(e.scenes().LoadSceneImmediate(index), std::out_of_range);
    Run(10);
    EXPECT_EQ(e.scenes().activeSceneIndex(), 0);
    EXPECT_NE(e.Find("OldRoot"), nullptr);
  }
}

// A button handler that switches scenes at once must not pull the objects out from under the frame.
class SwitchesSceneInUpdate : public engine::Behaviour<SwitchesSceneInUpdate> {
 public:
  int target = 1;
  bool after = false;
  void Update() override {
    engine().scenes().LoadSceneImmediate(target);
    after = gameObject().name() == "Switcher";  // still reads its own object
  }
};

TEST_F(SceneTest, ImmediateLoadDuringAFrameWaitsForTheFrameToEnd) {
  auto& s = e.CreateObject("Switcher").AddComponent<SwitchesSceneInUpdate>();
  e.Tick(1 / 60.f);
  EXPECT_EQ(e.scenes().activeSceneIndex(), 1);
  EXPECT_EQ(e.Find("Switcher"), nullptr);
  EXPECT_NE(e.Find("NewRoot"), nullptr);
  (void)s;
}

struct Marker : engine::Behaviour<Marker> {
};

TEST_F(SceneTest, LookupsSeeOnlyActiveObjectsOfLoadedScenesAndThePersistentSet) {
  GameObject& hidden = e.CreateObject("Hidden");
  hidden.AddComponent<Marker>();
  hidden.SetActive(false);
  // This child is not switched off itself; it counts as inactive only through its parent.
  GameObject& hiddenChild = e.CreateObject("HiddenChild", &hidden.transform());
  GameObject& prefab = e.CreatePrefab("Template");
  prefab.AddComponent<Marker>();
  GameObject& kept = e.CreateObject("Kept");
  kept.AddComponent<Marker>();
  e.DontDestroyOnLoad(kept);
  GameObject& doomed = e.CreateObject("Doomed");
  doomed.AddComponent<Marker>();
  // Destruction is carried out later, but lookups leave the object out from this call on.
  e.Destroy(doomed);

  EXPECT_EQ(e.Find("Hidden"), nullptr);
  EXPECT_EQ(e.Find("HiddenChild"), nullptr);
  EXPECT_EQ(e.FindAny("HiddenChild"), &hiddenChild);
  EXPECT_EQ(e.Find("Template"), nullptr);
  EXPECT_EQ(e.FindAny("Template"), nullptr);
  EXPECT_EQ(e.Find("Doomed"), nullptr);
  EXPECT_EQ(e.FindObjectOfType<Marker>(), kept.GetComponent<Marker>());
  EXPECT_EQ(e.FindObjectsOfType<Marker>(), (std::vector<Marker*>{kept.GetComponent<Marker>()}));
  // Passing true adds inactive objects, but still neither prefabs nor objects waiting to be
  // destroyed.
  EXPECT_EQ(e.FindObjectsOfType<Marker>(true),
            (std::vector<Marker*>{hidden.GetComponent<Marker>(), kept.GetComponent<Marker>()}));

  // Hidden belongs to scene 0 and goes with it although inactive, while Kept was moved to the
  // persistent set and stays.
  e.scenes().LoadScene(1);
  e.Tick(1 / 60.f);
  EXPECT_EQ(e.FindAny("Hidden"), nullptr);
  EXPECT_EQ(e.FindObjectsOfType<Marker>(true), (std::vector<Marker*>{kept.GetComponent<Marker>()}));
  EXPECT_NE(e.Find("Partner"), nullptr);
}

TEST_F(SceneTest, FindPath) {
  GameObject& root = e.CreateObject("Root");
  GameObject& child = e.CreateObject("Child", &root.transform());
  GameObject& leaf = e.CreateObject("Leaf", &child.transform());
  child.SetActive(false);
  // The inactive twin is created first, so taking the first root of that name would give the wrong
  // "Twin/Shared". "Only" exists just under the inactive twin, so the search must still fall back
  // to it when the active root has no match.
  GameObject& twinInactive = e.CreateObject("Twin");
  twinInactive.SetActive(false);
  e.CreateObject("Only", &twinInactive.transform());
  GameObject& twinActive = e.CreateObject("Twin");
  e.CreateObject("Shared", &twinInactive.transform());
  GameObject& sharedActive = e.CreateObject("Shared", &twinActive.transform());
  struct PathCase {
    const char* path;
    GameObject* expected;
  };
  const std::vector<PathCase> cases = {
      {"Root", &root},
      {"Root/Child", &child},
      {"Root/Child/Leaf", &leaf},  // inactive on the way: still found
      {"Root/Missing", nullptr},
      {"Child", nullptr},  // not a root
      {"Root/", nullptr},
      {"/Root", nullptr},
      {"", nullptr},
      {"Twin/Shared", &sharedActive},  // the active root is preferred
      {"Twin/Only", e.FindAny("Only")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(e.FindPath(c.path), c.expected);
  }
}

}  // namespace
