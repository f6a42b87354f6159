#pragma once
// Stages the highway HUD around the intro. When created it pushes the three HUD groups off screen at
// once (zero-length tweens, placed on the tween manager's first update) and fades the full-screen
// fader out over 1 s; when the intro completes it slides the groups home, moves the letterbox bars
// 200 units further out from where they are while fading them, and switches the fader's canvas off
// when the bottom bar's move completes.
//
//   | when      | target            | value                  | time | ease          |
//   |-----------|-------------------|------------------------|------|---------------|
//   | created   | fader canvas      | object on              | -    | -             |
//   |           | rightTransform    | local x 500            | 0 s  |               |
//   |           | leftTransform     | local x −500           | 0 s  |               |
//   |           | bottomTransform   | local y −1000          | 0 s  |               |
//   |           | screenFader       | alpha 0                | 1 s  | library default |
//   | intro end | right, left       | local x 0              | 1 s  | in-out sine   |
//   |           | bottomTransform   | local y 0              | 1 s  | in-out sine   |
//   |           | cinematicTop      | local y current + 200  | 1 s  | library default |
//   |           | cinematicBottom   | local y current − 200  | 1 s  | library default; then fader canvas off |
//   |           | both bars' images | alpha 0                | 1 s  | library default |
// A missing target skips its own row only.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

class GameplayUIFold : public engine::Behaviour<GameplayUIFold> {
 public:
  static constexpr float kSideOffset = 500;
  static constexpr float kBottomOffset = -1000;
  static constexpr float kBarTravel = 200;
  static constexpr float kFadeSeconds = 1;
  static constexpr float kFoldSeconds = 1;

  engine::Ref<ui::RectTransform> leftTransform;
  engine::Ref<ui::RectTransform> rightTransform;
  engine::Ref<ui::RectTransform> bottomTransform;
  engine::Ref<ui::RectTransform> cinematicTop;
  engine::Ref<ui::RectTransform> cinematicBottom;
  engine::Ref<ui::Image> screenFader;
  engine::Ref<ui::Canvas> screenFaderParent;

  void Awake() override;
  void OnEnable() override;
  void OnCompleteIntroCutscene();

  void VisitRefs(engine::RefVisitor& v) override;
};
