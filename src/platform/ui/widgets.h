#pragma once
// The UI toolkit the game's scenes are made of. Widgets hold state only; the window host draws them
// and the headless host reads them (text, active, interactable) for scripts and tests.
#include <string>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

namespace ui {

// Rectangle of a UI object relative to its parent's anchors. Its place on screen is anchoredPosition
// offset by its object's Transform localPosition (x, y): a layer at local position 0 sits where it is
// laid out, and a tween of either value moves it (the highway HUD slides its groups by local x / y).
class RectTransform : public engine::Behaviour<RectTransform> {
 public:
  engine::Vector2 anchoredPosition;
  engine::Vector2 sizeDelta{100, 100};
  engine::Vector2 anchorMin{0.5f, 0.5f};
  engine::Vector2 anchorMax{0.5f, 0.5f};
  engine::Vector2 pivot{0.5f, 0.5f};
};

// Text may carry bold markup (<b>…</b>); the text is kept as given. With wrap, the window breaks a
// line that is wider than the rectangle at its spaces (messages whose length is not known, such
// as a pop-up's); without, a line is drawn as one, smaller if it must.
class Text : public engine::Behaviour<Text> {
 public:
  std::string text;
  engine::Color color = engine::Color::White();
  int fontSize = 24;
  bool wrap = false;
};

// Sets a referenced label's text; a reference that is unset or whose label is gone does nothing
// (a scene may leave a label out).
inline void SetText(const engine::Ref<Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

// A sprite is named; the window host maps names to images.
class Image : public engine::Behaviour<Image> {
 public:
  std::string sprite;
  engine::Color color = engine::Color::White();
};

class Canvas : public engine::Behaviour<Canvas> {
 public:
  int sortingOrder = 0;
};

// Opacity and input switch for a UI subtree.
class CanvasGroup : public engine::Behaviour<CanvasGroup> {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

class Slider : public engine::Behaviour<Slider> {
 public:
  float minValue = 0;
  float maxValue = 1;
  float value() const { return value_; }
  void SetValue(float v);

 private:
  float value_ = 0;
};

}  // namespace ui
