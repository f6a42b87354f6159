#pragma once
// The row of quality buttons on the settings screen. It keeps the player's choice in
// "QualityLevel" and colours the button of the stored level; only a press changes the engine's
// quality level (the stored level is not applied when the component starts).
//
//   | SetResolutionQuality(q) | stored "QualityLevel" | engine level |
//   |-------------------------|-----------------------|--------------|
//   | 1 (low)                 | 1                     | 0            |
//   | 2 (medium)              | 2                     | 1            |
//   | 3 (high)                | 3                     | 2            |
//   | anything else           | nothing written, no level change, no colour change |
//
// Check(): with all three buttons present, the button of a stored 1, 2 or 3 gets activeColor and
// the other two deactiveColor; any other stored value leaves the colours as they are.
// Created: writes 2 when "QualityLevel" is absent. Just before its first frame: Check().
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"

class GraphicsLevel : public engine::Behaviour<GraphicsLevel> {
 public:
  engine::Color activeColor = engine::Color::White();
  engine::Color deactiveColor = engine::Color::White();
  engine::Ref<ui::Button> lowButton;
  engine::Ref<ui::Button> mediumButton;
  engine::Ref<ui::Button> highButton;

  void SetResolutionQuality(int q);

  void Awake() override;
  void Start() override { Check(); }
  void VisitRefs(engine::RefVisitor& v) override {
    v(lowButton);
    v(mediumButton);
    v(highButton);
  }

 private:
  void Check();
};
