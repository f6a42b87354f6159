#pragma once
// The options screen's steering choice: SetControllerType(0) for the on-screen steering buttons,
// SetControllerType(1) for tilt steering, stored in "ControllerType" (read by the highway's touch
// input when it starts). The chosen button gets activeColor, the other deactiveColor:
//
//   | stored "ControllerType" | buttonsButton | tiltButton   |
//   |-------------------------|---------------|--------------|
//   | 0, or none stored       | activeColor   | deactiveColor |
//   | any other               | deactiveColor | activeColor   |
//
// Another type than 0 or 1 is refused: nothing is written. Colours are set just before the first
// frame and after each choice. The write is an int write (raising the int-change notification).
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"

class ControllerOption : public engine::Behaviour<ControllerOption> {
 public:
  engine::Color activeColor = engine::Color::White();
  engine::Color deactiveColor = engine::Color::White();
  engine::Ref<ui::Button> buttonsButton;
  engine::Ref<ui::Button> tiltButton;

  void SetControllerType(int type);

  void Start() override { Check(); }
  void VisitRefs(engine::RefVisitor& v) override {
    v(buttonsButton);
    v(tiltButton);
  }

 private:
  void Check();
};
