#pragma once
// Layout helpers the scene builders share. Scenes are laid out for a portrait phone screen of
// kReferenceScreen canvas units; a CanvasScaler fits that to the real screen.
#include "platform/engine/game_object.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/widgets.h"

namespace content {

constexpr engine::Vector2 kReferenceScreen{1080, 1920};

// Anchors on the parent's edges: centre (0.5, 0.5), top-left (0, 1), bottom (0.5, 0), …
constexpr engine::Vector2 kTopLeft{0, 1}, kTopRight{1, 1}, kBottom{0.5f, 0}, kLeft{0, 0.5f}, kRight{1, 0.5f};

// Covers the parent whatever its size.
inline engine::GameObject& Stretch(engine::GameObject& o) {
  auto* rect = o.GetComponent<ui::RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->anchoredPosition = {0, 0};
  rect->sizeDelta = {0, 0};
  return o;
}

// Keeps its size and offset from one point of the parent.
inline engine::GameObject& Pin(engine::GameObject& o, engine::Vector2 anchor) {
  auto* rect = o.GetComponent<ui::RectTransform>();
  rect->anchorMin = rect->anchorMax = anchor;
  return o;
}

inline void ScaleToScreen(engine::GameObject& canvas) {
  auto& scaler = canvas.AddComponent<ui::CanvasScaler>();
  scaler.referenceResolution = kReferenceScreen;
  scaler.matchWidthOrHeight = 0.5f;
}

}  // namespace content
