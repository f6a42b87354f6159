// The layout audit itself, on small screens made to be wrong in one way each, so that a screen
// test that passes means the screens are sound, not that the audit saw nothing.
#include "screen_audit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/default_settings.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

namespace {

using engine::GameObject;

// A 1080x1920 canvas laid out 1:1 at 1080x1920 pixels.
struct Screen {
  engine::Engine e;
  // Must stay declared after e: members initialise in declaration order, and this initialiser
  // already creates an object in the engine.
  GameObject& canvas = [this]() -> GameObject& {
    GameObject& c = Widget("Canvas", nullptr, {}, {1080, 1920});
    c.AddComponent<ui::Canvas>();
    return c;
  }();

  // With the anchors left alone, at runs from the parent's centre to the widget's, y upwards; a
  // null parent makes a root object.
  GameObject& Widget(const std::string& name, GameObject* parent, engine::Vector2 at, engine::Vector2 size) {
    GameObject& o = e.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto& rect = o.AddComponent<ui::RectTransform>();
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    return o;
  }
  GameObject& Button(const std::string& name, engine::Vector2 at, const std::string& caption = "OK") {
    GameObject& b = Widget(name, &canvas, at, {300, 100});
    b.AddComponent<ui::Image>();
    b.AddComponent<ui::Button>();
    // The caption's box leaves 10 px of the button free on every side, so a long caption outgrows
    // its box first.
    auto& text = Widget("Caption", &b, {}, {280, 80}).AddComponent<ui::Text>();
    text.text = caption;
    text.fontSize = 30;
    return b;
  }
  std::vector<std::string> Faults() { return screen_audit::Audit(e, 1080, 1920, metrics); }

  screen_audit::TextMetrics metrics{content::DefaultSettings().GetString("fontDir")};
};

// Matches a substring, so a test can pin the part of a fault line it cares about and leave the
// rest of the wording free.
bool Mentions(const std::vector<std::string>& faults, const std::string& what) {
  for (const std::string& f : faults)
    if (f.find(what) != std::string::npos) return true;
  return false;
}

TEST(ScreenAudit, ASoundScreenHasNoFaults) {
  Screen s;
  // The two span x -350 to -50 and 50 to 350, leaving a gap of 100 px.
  s.Button("Left", {-200, 0});
  s.Button("Right", {200, 0});
  EXPECT_EQ(s.Faults(), std::vector<std::string>{});
}

TEST(ScreenAudit, NamesOverlappingButtonsALongLabelAndWhatIsOffScreen) {
  Screen s;
  s.Button("A", {0, 0});
  // Shares 200 x 70 px with A: x -50 to 150, y -20 to 50.
  s.Button("B", {100, 30});
  s.Button("Wide", {0, 400}, "A CAPTION FAR TOO LONG FOR ITS BUTTON");
  // Spans y 950 to 1050 while the canvas ends at 960, so a button only partly outside must be
  // reported too.
  s.Button("Gone", {0, 1000});
  const auto faults = s.Faults();
  EXPECT_TRUE(Mentions(faults, "buttons Canvas/A")) << testing::PrintToString(faults);
  EXPECT_TRUE(Mentions(faults, "Canvas/Wide/Caption \"A CAPTION FAR TOO LONG FOR ITS BUTTON\" is wider than its box"));
  EXPECT_TRUE(Mentions(faults, "Canvas/Gone is off screen"));
}

TEST(ScreenAudit, WhatADimmedBackdropCoversIsNotComparedWithThePopUpOverIt) {
  Screen s;
  s.Button("UnderPopUp", {0, 0});
  GameObject& popup = s.Widget("PopupCanvas", nullptr, {}, {1080, 1920});
  popup.AddComponent<ui::Canvas>().sortingOrder = 10;
  auto& backdrop = s.Widget("Backdrop", &popup, {}, {1080, 1920}).AddComponent<ui::Image>();
  backdrop.color = {0, 0, 0, 0.6f};
  // Overlaps UnderPopUp by 80 px of height, so only the backdrop between them keeps the first
  // audit empty.
  GameObject& ok = s.Widget("Ok", &popup, {0, 20}, {300, 100});
  ok.AddComponent<ui::Image>();
  ok.AddComponent<ui::Button>();
  EXPECT_EQ(s.Faults(), std::vector<std::string>{});
  // Ok's own image still lies over UnderPopUp's centre, but as part of a button it covers nothing,
  // so the pair is compared again.
  backdrop.gameObject().SetActive(false);
  EXPECT_TRUE(Mentions(s.Faults(), "overlap")) << "without the backdrop both are pressable";
}

}  // namespace
