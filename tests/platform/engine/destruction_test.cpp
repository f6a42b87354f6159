/*
 * Checks what happens when objects are destroyed, moved or added to while the engine runs. Destroy
 * only marks an object; the following tick updates the survivors and then takes the marked ones
 * away, calling their hooks. Components write those calls into a shared log, which each test
 * empties after the setup frame so that only the frames of interest are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/call_log.h"
#include "platform/engine/engine.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using enginetest::AddLogged;
using enginetest::Logged;
using enginetest::Steps;
using enginetest::Take;

// While its object goes, destroys a component elsewhere and moves that component's object under
// another object destroyed in the same frame.
class Meddler : public engine::Behaviour<Meddler> {
 public:
  Steps* log = nullptr;
  engine::Component* victim = nullptr;
  GameObject* newParent = nullptr;
  void OnDestroy() override {
    log->push_back("meddler.OnDestroy");
    // Runs in the middle of a destruction pass, so the component is marked while the engine is
    // working through other objects.
    engine().Destroy(*victim);
    victim->transform().SetParent(&newParent->transform());
  }
};

TEST(DestructionTest, CallbacksThatDestroyAndReparentWhileObjectsGoAreSafe) {
  Steps log;
  Engine e;
  GameObject& first = e.CreateObject("first");
  GameObject& second = e.CreateObject("second");
  AddLogged(second, log, "second");
  GameObject& bystander = e.CreateObject("bystander");
  Logged& victim = AddLogged(bystander, log, "victim");
  Meddler& m = first.AddComponent<Meddler>();
  m.log = &log;
  m.victim = &victim;
  m.newParent = &second;
  Ref<GameObject> bystanderRef = bystander;
  e.Tick(0.1f);
  Take(log);

  e.Destroy(first);
  e.Destroy(second);
  // Second was marked before the tick and so gets no Update, while the victim still does. Moving
  // the bystander under second takes it away with its new parent, which leaves no objects at all.
  e.Tick(0.1f);
  // The bystander was not marked when the frame's destruction began: it goes after, in its own right.
  EXPECT_EQ(Take(log), (Steps{"victim.Update", "meddler.OnDestroy", "second.OnDisable", "second.OnDestroy", "victim.OnDisable",
                              "victim.OnDestroy"}));
  EXPECT_FALSE(bystanderRef);
  EXPECT_EQ(e.ObjectCount(), 0u);
}

TEST(DestructionTest, ObjectMovedOutOfADestroyedSubtreeIsStillRemoved) {
  Steps log;
  Engine e;
  GameObject& doomed = e.CreateObject("doomed");
  GameObject& child = e.CreateObject("child", &doomed.transform());
  AddLogged(child, log, "child");
  GameObject& keeper = e.CreateObject("keeper");
  Ref<GameObject> childRef = child;
  e.Tick(0.1f);
  Take(log);

  e.Destroy(doomed);
  // The child was marked together with its parent, so moving it away before the tick does not save
  // it; only the keeper remains.
  child.transform().SetParent(&keeper.transform());
  e.Tick(0.1f);
  EXPECT_EQ(Take(log), (Steps{"child.OnDisable", "child.OnDestroy"}));
  EXPECT_FALSE(childRef);
  EXPECT_EQ(keeper.transform().childCount(), 0);
  EXPECT_EQ(e.ObjectCount(), 1u);
}

// Removals and late additions in several frames; the survivors keep updating in creation order.
TEST(DestructionTest, UpdateOrderFollowsCreationThroughRemovalsAndLateAdditions) {
  Steps log;
  Engine e;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 8; ++i) {
    objects.push_back(&e.CreateObject("o" + std::to_string(i)));
    AddLogged(*objects.back(), log, std::to_string(i));
  }
  e.Tick(0.1f);
  Take(log);
  // Empties the log and keeps just the names of those updated; the 7 characters cut off are
  // ".Update".
  const auto updates = [&] {
    Steps got;
    for (const std::string& s : Take(log))
      if (s.ends_with(".Update")) got.push_back(s.substr(0, s.size() - 7));
    return got;
  };

  for (int i : {1, 3, 5}) e.Destroy(*objects[static_cast<std::size_t>(i)]);
  e.Tick(0.1f);
  EXPECT_EQ(updates(), (Steps{"0", "2", "4", "6", "7"}));

  // Update order goes by the object first, so a component added late still runs in its object's
  // place and not at the end.
  AddLogged(*objects[2], log, "2b");  // runs behind 2's first component, ahead of 4
  e.Destroy(*objects[7]);
  e.Tick(0.1f);
  EXPECT_EQ(updates(), (Steps{"0", "2", "2b", "4", "6"}));
  e.Destroy(*objects[0]);
  e.Tick(0.1f);
  EXPECT_EQ(updates(), (Steps{"2", "2b", "4", "6"}));
  // Eight objects less 1, 3, 5, 7 and 0 leaves three; the added component does not count as an
  // object.
  EXPECT_EQ(e.ObjectCount(), 3u);
  EXPECT_EQ(e.Find("o4"), objects[4]);
  EXPECT_EQ(e.Find("o7"), nullptr);
}

// Destroying a whole scene's worth at once, with routines and delayed calls pending on it.
class Busy : public engine::Behaviour<Busy> {
 public:
  int* updates = nullptr;
  void Update() override { ++*updates; }
  void Start() override {
    StartRoutine(Forever());
    // The delay is far longer than the test runs, so the call is still pending when its object
    // goes.
    Invoke([] {}, "Later", 100);
  }
  engine::Routine Forever() {
    // Never finishes by itself, so the number of running routines falls only when components are
    // destroyed.
    for (;;) co_await engine::NextFrame{};
  }
};

TEST(DestructionTest, ManyObjectsAtOnce) {
  Engine e;
  int updates = 0;
  std::vector<GameObject*> roots;
  for (int i = 0; i < 500; ++i) {
    GameObject& root = e.CreateObject("root");
    roots.push_back(&root);
    for (int j = 0; j < 3; ++j) e.CreateObject("child", &root.transform()).AddComponent<Busy>().updates = &updates;
  }
  e.Tick(0.1f);
  ASSERT_EQ(e.RunningRoutineCount(), 1500u);
  // Every second root goes and takes its three children along: 250 roots with 4 objects each stay,
  // and 750 of the 1500 routines.
  for (std::size_t i = 0; i < roots.size(); i += 2) e.Destroy(*roots[i]);
  e.Tick(0.1f);
  EXPECT_EQ(e.ObjectCount(), 250u * 4);
  EXPECT_EQ(e.RunningRoutineCount(), 750u);
  // Clears the earlier frames' counts, so the next tick must add exactly one update for each
  // surviving component.
  updates = 0;
  e.Tick(0.1f);
  EXPECT_EQ(updates, 750);
  EXPECT_EQ(e.RootObjects().size(), 250u);
}

}  // namespace
