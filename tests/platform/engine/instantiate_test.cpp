/*
 * Tests copying of object hierarchies. Instantiate makes new objects and components with the same
 * values, points references inside the copied hierarchy at the copies and leaves those to outside
 * objects alone. Prefabs are templates that never wake and are not found by searches; their copies
 * are ordinary objects that wake at once, or at the end of a surrounding build. The prefab tests
 * follow this through a log of lifecycle calls, which Take reads between steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/call_log.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using enginetest::AddLogged;
using enginetest::Steps;
using enginetest::Take;

class Linked : public engine::Behaviour<Linked> {
 public:
  int value = 0;
  std::vector<int> list;
  Ref<GameObject> inside;   // a child of the copied hierarchy
  Ref<GameObject> outside;  // an object elsewhere
  Ref<Linked> self;
  Ref<Linked> sibling;  // a component on a child
  // Hands each Ref field to the visitor, unlike the plain value and list. A new Ref field that
  // should follow the copy belongs here as well.
  void VisitRefs(engine::RefVisitor& v) override {
    v(inside);
    v(outside);
    v(self);
    v(sibling);
  }
};

// Builds Car, with Wheel below it and an inactive Hub below that, and an Outsider apart from them.
// The component on Car refers to Hub, to Outsider, to itself and to the component on Wheel, so one
// copy covers each kind of reference.
class InstantiateTest : public ::testing::Test {
 protected:
  InstantiateTest() {
    outsider = &e.CreateObject("Outsider");
    root = &e.CreateObject("Car");
    root->layer = 11;
    root->transform().localPosition = {1, 2, 3};
    wheel = &e.CreateObject("Wheel", &root->transform());
    wheel->transform().localPosition = {0, -1, 0};
    wheel->isStatic = true;
    GameObject& hub = e.CreateObject("Hub", &wheel->transform());
    hub.SetActive(false);
    Linked& w = wheel->AddComponent<Linked>();
    w.value = 7;
    top = &root->AddComponent<Linked>();
    top->value = 5;
    top->list = {1, 2};
    top->inside = hub;
    top->outside = *outsider;
    top->self = top;
    top->sibling = w;
  }
  Engine e;
  GameObject* outsider;
  GameObject* root;
  GameObject* wheel;
  Linked* top;
};

TEST_F(InstantiateTest, DeepCopiesTheHierarchyAndItsComponents) {
  GameObject& copy = e.Instantiate(*root);
  EXPECT_EQ(copy.name(), "Car (Clone)");
  EXPECT_NE(&copy, root);
  EXPECT_EQ(copy.layer, 11);
  EXPECT_EQ(copy.transform().position(), (engine::Vector3{1, 2, 3}));
  ASSERT_EQ(copy.transform().childCount(), 1);
  GameObject& copyWheel = copy.transform().GetChild(0)->gameObject();
  EXPECT_EQ(copyWheel.name(), "Wheel");
  EXPECT_NE(&copyWheel, wheel);
  EXPECT_TRUE(copyWheel.isStatic);
  // Car at (1, 2, 3) plus Wheel's local (0, -1, 0) gives (1, 1, 3), so the copied wheel hangs on
  // the copied car.
  EXPECT_EQ(copyWheel.transform().position(), (engine::Vector3{1, 1, 3}));
  ASSERT_EQ(copyWheel.transform().childCount(), 1);
  GameObject& copyHub = copyWheel.transform().GetChild(0)->gameObject();
  EXPECT_FALSE(copyHub.activeSelf());

  Linked* c = copy.GetComponent<Linked>();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, top);
  EXPECT_EQ(c->value, 5);
  EXPECT_EQ(c->list, (std::vector<int>{1, 2}));
  // References to the hierarchy now lead to the copied hub, component and wheel; only the one to
  // Outsider is the same as in the template.
  EXPECT_EQ(c->inside.Get(), &copyHub);
  EXPECT_EQ(c->outside.Get(), outsider);
  EXPECT_EQ(c->self.Get(), c);
  EXPECT_EQ(c->sibling.Get(), copyWheel.GetComponent<Linked>());
  EXPECT_EQ(copyWheel.GetComponent<Linked>()->value, 7);

  // The template is untouched.
  EXPECT_EQ(top->inside.Get(), &wheel->transform().GetChild(0)->gameObject());
  EXPECT_EQ(top->self.Get(), top);
  // Changing the copy must not show in the template, as it would if both shared the component.
  c->value = 9;
  EXPECT_EQ(top->value, 5);
}

TEST_F(InstantiateTest, NamingAndParent) {
  GameObject& named = e.Instantiate(*root, nullptr, "Rival");
  EXPECT_EQ(named.name(), "Rival");
  GameObject& holder = e.CreateObject("Holder");
  holder.transform().localPosition = {10, 0, 0};
  GameObject& under = e.Instantiate(*root, &holder.transform());
  EXPECT_EQ(under.transform().parent(), &holder.transform());
  EXPECT_EQ(under.transform().localPosition, (engine::Vector3{1, 2, 3}));  // local values kept
  EXPECT_EQ(under.transform().position(), (engine::Vector3{11, 2, 3}));
  EXPECT_EQ(e.FindPath("Holder/Car (Clone)/Wheel"), &under.transform().GetChild(0)->gameObject());
  // Wheel has a parent but its copy gets none, so its world place (1, 1, 3) becomes the copy's
  // own, not the local (0, -1, 0).
  GameObject& child = e.Instantiate(*wheel);
  EXPECT_EQ(child.name(), "Wheel (Clone)");
  EXPECT_EQ(child.transform().parent(), nullptr);
  EXPECT_EQ(child.transform().position(), (engine::Vector3{1, 1, 3}));  // a copy without parent keeps the world place
}

TEST(PrefabTest, TemplatesNeverWakeAndAreNotFound) {
  Steps log;
  Engine e;
  // A scene that builds nothing, so the root list checked below would hold only templates if they
  // were wrongly counted.
  e.scenes().AddScene("Empty", [](Engine&) {});
  e.scenes().LoadSceneImmediate(0);
  GameObject& prefab = e.CreatePrefab("Coin");
  GameObject& shine = e.CreateObject("Shine", &prefab.transform());
  AddLogged(prefab, log, "coin");
  AddLogged(shine, log, "shine");
  for (int i = 0; i < 3; ++i) e.Tick(0.1f);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(prefab.isPrefab());
  EXPECT_TRUE(shine.isPrefab());
  EXPECT_EQ(e.Find("Coin"), nullptr);
  EXPECT_EQ(e.Find("Shine"), nullptr);
  EXPECT_EQ(e.FindPath("Coin/Shine"), nullptr);
  EXPECT_EQ(e.FindObjectOfType<enginetest::Logged>(), nullptr);
  // Passing true does not bring templates into the search either.
  EXPECT_TRUE(e.FindObjectsOfType<enginetest::Logged>(true).empty());
  EXPECT_TRUE(e.RootObjects().empty());

  GameObject& copy = e.Instantiate(prefab);
  EXPECT_FALSE(copy.isPrefab());
  EXPECT_FALSE(copy.transform().GetChild(0)->gameObject().isPrefab());
  // Waking happens inside Instantiate, parent before child, with each object's Awake and OnEnable
  // together. Start waits for the next Tick, where both Starts come before the first Update.
  EXPECT_EQ(Take(log), (Steps{"coin.Awake", "coin.OnEnable", "shine.Awake", "shine.OnEnable"}));
  EXPECT_EQ(e.Find("Coin (Clone)"), &copy);
  e.Tick(0.1f);
  EXPECT_EQ(Take(log), (Steps{"coin.Start", "shine.Start", "coin.Update", "shine.Update"}));

  // Loading a scene leaves templates alone; the copies belong to the scene.
  e.scenes().LoadSceneImmediate(0);
  // Teardown runs child before parent, and every OnDisable comes before the first OnDestroy.
  EXPECT_EQ(Take(log), (Steps{"shine.OnDisable", "coin.OnDisable", "shine.OnDestroy", "coin.OnDestroy"}));
  EXPECT_EQ(e.Instantiate(prefab).name(), "Coin (Clone)");
}

TEST(PrefabTest, CopyOfAnInactiveTemplateIsInactiveUntilActivated) {
  Steps log;
  Engine e;
  GameObject& prefab = e.CreatePrefab("Popup");
  AddLogged(prefab, log, "popup");
  prefab.SetActive(false);
  GameObject& copy = e.Instantiate(prefab);
  EXPECT_FALSE(copy.activeSelf());
  // Find passes over inactive objects, so the copy is there but cannot be found by name yet.
  EXPECT_EQ(e.Find("Popup (Clone)"), nullptr);
  e.Tick(0.1f);
  EXPECT_TRUE(log.empty());
  // Awake was put off, not dropped: the first activation runs it, followed by OnEnable.
  copy.SetActive(true);
  EXPECT_EQ(Take(log), (Steps{"popup.Awake", "popup.OnEnable"}));
}

TEST(PrefabTest, CopyOfADisabledComponentAwakesWithoutEnabling) {
  Steps log;
  Engine e;
  GameObject& prefab = e.CreatePrefab("P");
  AddLogged(prefab, log, "p").SetEnabled(false);
  GameObject& copy = e.Instantiate(prefab);
  // Awake needs only an active object; OnEnable also needs the component enabled, and the copy
  // keeps the template's disabled state.
  EXPECT_EQ(Take(log), (Steps{"p.Awake"}));
  EXPECT_FALSE(copy.GetComponent<enginetest::Logged>()->enabled());
}

// Instantiate inside a build defers waking to the build's end like any other object.
TEST(PrefabTest, CopyInsideABuildWakesAfterFieldsAreSet) {
  Steps log;
  Engine e;
  GameObject& prefab = e.CreatePrefab("P");
  AddLogged(prefab, log, "p");
  {
    Engine::BuildScope scope(e);
    GameObject& copy = e.Instantiate(prefab);
    // Set before the scope closes, so Awake already sees the new tag. Had the copy woken inside
    // Instantiate, the log would show "p.Awake".
    copy.GetComponent<enginetest::Logged>()->tag = "set";
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(Take(log), (Steps{"set.Awake", "set.OnEnable"}));
}

}  // namespace
