/*
 * Checks which listeners a button's click runs and in what order, when a click is refused, what a
 * copied button keeps, how pointer events reach an object's components, and how a slider limits
 * its value. The objects live in an Engine that each case builds for itself, and listeners report
 * by appending to a string list or raising a counter, so the expectations read both the calls and
 * their order. ButtonRig is the shared scene: ButtonTest inherits one per test, while the press
 * table builds a fresh one for each row, because the row's setup alters it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/widgets.h"

namespace {

using engine::Engine;
using engine::GameObject;
using ui::Button;
using ui::CanvasGroup;
using ui::UnityAction;

// A listener target with real member functions: binding the same object and method a second time
// is how a test names an earlier listener for removal.
struct Menu {
  std::vector<std::string>* calls;
  void Open() { calls->push_back("Open"); }
  void Close() { calls->push_back("Close"); }
};

// Canvas / Panel / Open, with a button on Open.
struct ButtonRig {
  // Initialised in declaration order, so the engine must stay first and each parent above the
  // child that takes its transform.
  Engine e;
  GameObject& canvas = e.CreateObject("Canvas");
  GameObject& panel = e.CreateObject("Panel", &canvas.transform());
  GameObject& object = e.CreateObject("Open", &panel.transform());
  Button& button = object.AddComponent<Button>();
};

class ButtonTest : public ::testing::Test, public ButtonRig {
 protected:
  std::vector<std::string> calls;
  Menu menu{&calls};

  // The text is captured by value because the argument is gone by the time of the click; the list
  // is reached through the fixture, and Menu writes to the same one.
  UnityAction Say(std::string what) {
    return UnityAction::From([this, what] { calls.push_back(what); });
  }
};

// The two kinds are added in turn, beginning with a code-bound one, so plain insertion order would
// give code 1, Open, code 2, scene 2 and fail.
TEST_F(ButtonTest, SceneBoundListenersRunBeforeCodeBoundOnes) {
  button.onClick.AddListener(Say("code 1"));
  button.onClick.AddSceneListener(UnityAction::Bind(&menu, &Menu::Open));
  button.onClick.AddListener(Say("code 2"));
  button.onClick.AddSceneListener(Say("scene 2"));
  EXPECT_TRUE(button.Press());
  EXPECT_EQ(calls, (std::vector<std::string>{"Open", "scene 2", "code 1", "code 2"}));
}

TEST_F(ButtonTest, RemovingListenersTouchesOnlyCodeBoundOnes) {
  button.onClick.AddSceneListener(UnityAction::Bind(&menu, &Menu::Open));
  button.onClick.AddListener(UnityAction::Bind(&menu, &Menu::Close));
  button.onClick.AddListener(Say("code"));
  button.onClick.RemoveListener(UnityAction::Bind(&menu, &Menu::Open));  // scene-bound: stays
  // A fresh Bind matches the listener added by an earlier one, since both name the same object and
  // method.
  button.onClick.RemoveListener(UnityAction::Bind(&menu, &Menu::Close));
  button.Press();
  EXPECT_EQ(calls, (std::vector<std::string>{"Open", "code"}));
  calls.clear();
  button.onClick.RemoveAllListeners();
  EXPECT_EQ(button.onClick.ListenerCount(), 0u);
  EXPECT_EQ(button.onClick.SceneListenerCount(), 1u);
  button.Press();
  EXPECT_EQ(calls, (std::vector<std::string>{"Open"}));
}

// A click delivers to the listeners that stood when it began: one removed during it still runs,
// and one added during it waits for the next click.
TEST_F(ButtonTest, ListenerRebindingTheButtonDuringAClick) {
  button.onClick.AddListener(UnityAction::From([this] {
    calls.push_back("first");
    // This drops the running lambda too, which still reads its captured pointer on the next line,
    // so delivery has to keep the callable alive until it returns.
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener(Say("replacement"));
  }));
  button.onClick.AddListener(Say("second"));
  button.Press();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  button.Press();
  EXPECT_EQ(calls, (std::vector<std::string>{"replacement"}));
}

using RigSetup = std::vector<std::pair<const char*, std::function<void(ButtonRig&)>>>;

TEST(ButtonPress, OnlyActiveAndInteractableButtonsClick) {
  const RigSetup refused = {
      {"object inactive", [](ButtonRig& t) { t.object.SetActive(false); }},
      {"parent inactive", [](ButtonRig& t) { t.panel.SetActive(false); }},
      {"button disabled", [](ButtonRig& t) { t.button.SetEnabled(false); }},
      {"not interactable", [](ButtonRig& t) { t.button.interactable = false; }},
      {"group on the object", [](ButtonRig& t) { t.object.AddComponent<CanvasGroup>().interactable = false; }},
      {"group on an ancestor", [](ButtonRig& t) { t.canvas.AddComponent<CanvasGroup>().interactable = false; }},
      {"inner group does not override an outer one",
       [](ButtonRig& t) {
         t.canvas.AddComponent<CanvasGroup>().interactable = false;
         t.panel.AddComponent<CanvasGroup>().interactable = true;
       }},
  };
  const RigSetup accepted = {
      {"plain", [](ButtonRig&) {}},
      {"interactable group", [](ButtonRig& t) { t.canvas.AddComponent<CanvasGroup>(); }},
      {"group ignoring its parents",
       [](ButtonRig& t) {
         t.canvas.AddComponent<CanvasGroup>().interactable = false;
         // The panel's own group keeps its default, which lets clicks through, and the flag hides
         // the canvas group above it.
         t.panel.AddComponent<CanvasGroup>().ignoreParentGroups = true;
       }},
      {"disabled group has no say",
       [](ButtonRig& t) {
         auto& g = t.canvas.AddComponent<CanvasGroup>();
         g.interactable = false;
         g.SetEnabled(false);
       }},
      {"reactivated after being off",
       [](ButtonRig& t) {
         t.panel.SetActive(false);
         t.panel.SetActive(true);
       }},
  };
  for (bool clicks : {false, true}) {
    for (const auto& [name, setup] : clicks ? accepted : refused) {
      SCOPED_TRACE(name);
      ButtonRig t;
      int clicked = 0;
      t.button.onClick.AddListener(UnityAction::From([&] { ++clicked; }));
      t.button.onClick.AddSceneListener(UnityAction::From([&] { ++clicked; }));
      // Runs after both listeners are in place, so a refused row cannot pass merely for want of
      // anything to call.
      setup(t);
      // What `buttons` lists and what a click does follow the one rule.
      EXPECT_EQ(ui::Pressable(t.object), clicks);
      EXPECT_EQ(t.button.WhyNotPressable() == nullptr, clicks);
      EXPECT_EQ(t.button.Press(), clicks);
      // One count from each kind of listener.
      EXPECT_EQ(clicked, clicks ? 2 : 0);
    }
  }
}

class Counter : public engine::Behaviour<Counter> {
 public:
  int clicks = 0;
  void Count() { ++clicks; }
};

// A row made from a template: its wiring points into the row, not back at the template; for
// listeners bound with the member at run time and at compile time alike.
TEST(ButtonCopyTest, CopyKeepsSceneListenersRemappedIntoTheCopy) {
  struct Form {
    const char* name;
    UnityAction (*bind)(Counter*);
  };
  const Form forms[] = {
      {"run-time member", [](Counter* c) { return UnityAction::Bind(c, &Counter::Count); }},
      {"compile-time member", [](Counter* c) { return UnityAction::Bind<&Counter::Count>(c); }},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    Engine e;
    Counter& outside = e.CreateObject("Shop").AddComponent<Counter>();
    GameObject& row = e.CreatePrefab("Row");
    Counter& rowCounter = row.AddComponent<Counter>();
    GameObject& buy = e.CreateObject("Buy", &row.transform());
    Button& button = buy.AddComponent<Button>();
    button.onClick.AddSceneListener(form.bind(&rowCounter));
    // This target lies outside the row, so the copy must go on calling the same Counter, whereas
    // the target above has to become the copy's own.
    button.onClick.AddSceneListener(form.bind(&outside));
    int codeClicks = 0;
    button.onClick.AddListener(UnityAction::From([&] { ++codeClicks; }));

    GameObject& copy = e.Instantiate(row);
    Button* copied = copy.transform().GetChild(0)->gameObject().GetComponent<Button>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->onClick.SceneListenerCount(), 2u);
    EXPECT_EQ(copied->onClick.ListenerCount(), 0u);
    EXPECT_TRUE(copied->Press());
    EXPECT_EQ(copy.GetComponent<Counter>()->clicks, 1);
    EXPECT_EQ(rowCounter.clicks, 0);
    EXPECT_EQ(outside.clicks, 1);
    EXPECT_EQ(codeClicks, 0);
  }
}

class Pad : public engine::Behaviour<Pad>, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
 public:
  std::vector<std::string>* calls = nullptr;
  std::string name;
  bool addOnDown = false;
  void OnPointerDown(const ui::PointerEventData& d) override {
    calls->push_back(name + " down " + std::to_string(d.pointerId));
    // Grows (and moves) the list being delivered to.
    if (addOnDown)
      for (int i = 0; i < 40; ++i) gameObject().AddComponent<ui::Text>();
  }
  void OnPointerUp(const ui::PointerEventData& d) override { calls->push_back(name + " up " + std::to_string(d.pointerId)); }
};

TEST(PointerEventsTest, DeliveredToEnabledHandlersOfAnActiveObject) {
  std::vector<std::string> calls;
  Engine e;
  GameObject& o = e.CreateObject("Gas");
  auto add = [&](const char* name) -> Pad& {
    Pad& p = o.AddComponent<Pad>();
    p.calls = &calls;
    p.name = name;
    return p;
  };
  Pad& first = add("first");
  o.AddComponent<ui::Text>();  // not a handler
  Pad& second = add("second");
  first.addOnDown = true;
  // Disabled pads must be neither called nor counted, and second is used again after 48 more
  // components have joined, so a component's address must not change as the list grows.
  for (int i = 0; i < 8; ++i) add("more").SetEnabled(false);

  // The result counts the handlers reached; the Text components are passed over.
  EXPECT_EQ(ui::SendPointerDown(o, {{0, 0}, 1}), 2);
  EXPECT_EQ(ui::SendPointerUp(o, {{0, 0}, 1}), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first down 1", "second down 1", "first up 1", "second up 1"}));

  calls.clear();
  second.SetEnabled(false);
  EXPECT_EQ(ui::SendPointerUp(o), 1);
  o.SetActive(false);
  EXPECT_EQ(ui::SendPointerDown(o), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first up 0"}));
}

TEST(SliderTest, ValueIsClampedToTheRange) {
  Engine e;
  auto& s = e.CreateObject("Volume").AddComponent<ui::Slider>();
  s.SetValue(2);
  EXPECT_EQ(s.value(), 1);
  s.SetValue(-1);
  EXPECT_EQ(s.value(), 0);
  // With the ends reversed, 7 still lies between 5 and 10 and is kept.
  s.minValue = 10;
  s.maxValue = 5;
  s.SetValue(7);
  EXPECT_EQ(s.value(), 7);
}

}  // namespace
