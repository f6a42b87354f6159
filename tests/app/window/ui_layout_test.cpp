// The window's UI layout and pointer routing on a scene graph, without a display: what is drawn
// where, what a click hits, and that a click is a press and release on the same button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/input_router.h"
#include "platform/ui/ui_layout.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/widgets.h"

namespace {

using engine::GameObject;

class Recorder : public engine::Behaviour<Recorder>, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(const ui::PointerEventData&) override { log->push_back("down " + gameObject().name()); }
  void OnPointerUp(const ui::PointerEventData&) override { log->push_back("up " + gameObject().name()); }
};

// A phone canvas (1080x1920 reference) with a full-screen panel, a button pinned top-left with
// a caption, and a pop-up canvas sorted above it, laid out at 540x960 pixels.
struct Screen {
  engine::Engine e;
  std::vector<std::string> log;

  GameObject& Widget(const std::string& name, GameObject* parent, engine::Vector2 at, engine::Vector2 size) {
    GameObject& o = e.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto& rect = o.AddComponent<ui::RectTransform>();
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    return o;
  }

  GameObject& canvas = [this]() -> GameObject& {
    GameObject& c = Widget("Canvas", nullptr, {}, {});
    c.AddComponent<ui::Canvas>();
    c.AddComponent<ui::CanvasScaler>();
    return c;
  }();
  GameObject& panel = [this]() -> GameObject& {
    GameObject& p = Widget("Panel", &canvas, {}, {});
    auto* rect = p.GetComponent<ui::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    p.AddComponent<ui::Image>();
    return p;
  }();
  GameObject& button = [this]() -> GameObject& {
    GameObject& b = Widget("Back", &panel, {190, -90}, {320, 96});
    auto* rect = b.GetComponent<ui::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 1};
    b.AddComponent<ui::Image>();
    auto& button = b.AddComponent<ui::Button>();
    button.onClick.AddListener(ui::UnityAction::From([this] { log.push_back("click"); }));
    b.AddComponent<Recorder>().log = &log;
    Widget("Caption", &b, {}, {300, 80}).AddComponent<ui::Text>().text = "BACK";
    return b;
  }();
  GameObject& popupCanvas = [this]() -> GameObject& {
    GameObject& c = Widget("PopupCanvas", nullptr, {}, {});
    c.AddComponent<ui::Canvas>().sortingOrder = 10;
    c.AddComponent<ui::CanvasScaler>();
    GameObject& popup = Widget("Popup", &c, {}, {900, 520});
    popup.AddComponent<ui::Image>();
    c.SetActive(false);
    return c;
  }();

  ui::UiLayout layout;
  void Layout() { layout.Build(e, 540, 960); }
  const ui::UiItem* Item(const std::string& name) const {
    for (const auto& item : layout.items())
      if (item.object->name() == name) return &item;
    return nullptr;
  }
};

TEST(UiLayout, RectanglesArePixelsOfTheScaledCanvasInDrawingOrder) {
  Screen s;
  s.Layout();
  const auto* back = s.Item("Back");
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->x, 15);
  EXPECT_FLOAT_EQ(back->y, 21);
  EXPECT_FLOAT_EQ(back->width, 160);
  EXPECT_FLOAT_EQ(back->height, 48);
  EXPECT_FLOAT_EQ(back->scale, 0.5f);
  EXPECT_EQ(s.Item("Popup"), nullptr) << "an inactive canvas is not laid out";

  s.popupCanvas.SetActive(true);
  s.Layout();
  std::vector<std::string> order;
  for (const auto& item : s.layout.items()) order.push_back(item.object->name());
  EXPECT_EQ(order, (std::vector<std::string>{"Canvas", "Panel", "Back", "Caption", "PopupCanvas", "Popup"}));
}

TEST(UiLayout, GroupAlphaMultipliesAndAGroupThatLetsRaycastsThroughIsNotHit) {
  Screen s;
  auto& group = s.panel.AddComponent<ui::CanvasGroup>();
  group.alpha = 0.5f;
  s.Layout();
  EXPECT_FLOAT_EQ(s.Item("Caption")->alpha, 0.5f);
  EXPECT_EQ(s.layout.HitTest(95, 45)->object->name(), "Caption") << "the topmost graphic";

  group.blocksRaycasts = false;
  s.Layout();
  EXPECT_EQ(s.layout.HitTest(95, 45), nullptr);
}

// What the console asks before it presses: a tap at the button's centre reaches it (its own caption
// on top is part of it), a pop-up over it or a neighbour's wider child does not.
TEST(UiLayout, CoverOfSaysWhatATapOnTheCentreLandsOnInstead) {
  Screen s;
  s.Layout();
  EXPECT_EQ(s.layout.CoverOf(s.button), nullptr) << "its caption lies over its centre";
  EXPECT_EQ(s.layout.CoverOf(s.popupCanvas), nullptr) << "not laid out: nothing to tap";

  s.popupCanvas.SetActive(true);
  s.Layout();
  EXPECT_EQ(s.layout.CoverOf(s.button), nullptr) << "the pop-up's box lies elsewhere";
  auto* box = s.popupCanvas.transform().children().front()->gameObject().GetComponent<ui::RectTransform>();
  box->anchorMin = {0, 0};
  box->anchorMax = {1, 1};
  box->sizeDelta = {0, 0};
  s.Layout();
  ASSERT_NE(s.layout.CoverOf(s.button), nullptr);
  EXPECT_EQ(s.layout.CoverOf(s.button)->object->name(), "Popup");

  s.popupCanvas.SetActive(false);
  GameObject& next = s.Widget("Next", &s.panel, {400, -90}, {320, 96});
  next.GetComponent<ui::RectTransform>()->anchorMin = next.GetComponent<ui::RectTransform>()->anchorMax = {0, 1};
  s.Widget("WideCaption", &next, {}, {1000, 80}).AddComponent<ui::Text>().text = "NEXT";
  s.Layout();
  ASSERT_NE(s.layout.CoverOf(s.button), nullptr) << "a later sibling's caption wider than its button";
  EXPECT_EQ(s.layout.CoverOf(s.button)->object->name(), "WideCaption");
}

TEST(InputRouter, AClickIsDownAndUpOnTheSameButtonAndAPopUpAboveTakesIt) {
  Screen s;
  app::window::InputRouter input;
  s.Layout();
  input.PointerDown(s.layout, 95, 45);  // on the caption: the button above it takes the event
  EXPECT_EQ(input.pressed(), &s.button);
  input.PointerUp(s.layout, 100, 50);
  EXPECT_EQ(s.log, (std::vector<std::string>{"down Back", "up Back", "click"}));

  s.log.clear();
  input.PointerDown(s.layout, 95, 45);
  input.PointerUp(s.layout, 400, 800);  // released elsewhere: the hold ends, no click
  EXPECT_EQ(s.log, (std::vector<std::string>{"down Back", "up Back"}));

  s.log.clear();
  s.popupCanvas.SetActive(true);
  s.Layout();
  input.PointerDown(s.layout, 270, 480);
  input.PointerUp(s.layout, 270, 480);
  EXPECT_TRUE(s.log.empty()) << "the pop-up covers the panel";
}

// The window lets the mouse's x steer only while OnControl is false (a tilt that follows the mouse
// would steer towards the GAS button a player reaches for and holds).
TEST(InputRouter, TheMouseIsOnAControlWhileOverOneOrHoldingOne) {
  Screen s;
  app::window::InputRouter input;
  s.Layout();
  struct Step {
    const char* what;
    char action;  // m move, d down, u up
    float x, y;
    bool onControl;
  } steps[] = {
      {"over the panel, which takes no pointer", 'm', 400, 800, false},
      {"reaching the button", 'm', 95, 45, true},
      {"pressing it", 'd', 95, 45, true},
      {"dragged off while held", 'm', 400, 800, true},
      {"released off it", 'u', 400, 800, false},
      {"pressed straight away, with no move first", 'd', 100, 50, true},
      {"released on it", 'u', 100, 50, true},
      {"pressed on the panel", 'd', 400, 800, false},
  };
  for (const Step& step : steps) {
    if (step.action == 'm') input.PointerMove(s.layout, step.x, step.y);
    if (step.action == 'd') input.PointerDown(s.layout, step.x, step.y);
    if (step.action == 'u') input.PointerUp(s.layout, step.x, step.y);
    EXPECT_EQ(input.OnControl(), step.onControl) << step.what;
  }
}

TEST(InputRouter, AKeyHoldsAndReleasesTheButtonOfItsNameAndClicksOnRelease) {
  Screen s;
  s.button.SetName("BRAKE");
  app::window::InputRouter input;
  input.KeyDown(s.e, SDLK_DOWN);
  input.KeyDown(s.e, SDLK_DOWN);  // auto-repeat adds nothing
  EXPECT_EQ(s.log, (std::vector<std::string>{"down BRAKE"}));
  input.KeyUp(s.e, SDLK_DOWN);
  EXPECT_EQ(s.log, (std::vector<std::string>{"down BRAKE", "up BRAKE", "click"}));

  s.log.clear();
  input.KeyDown(s.e, SDLK_n);  // no NOS button in this scene
  input.KeyUp(s.e, SDLK_n);
  EXPECT_TRUE(s.log.empty());
}

}  // namespace
