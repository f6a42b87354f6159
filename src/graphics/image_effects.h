#pragma once
// The image-effect toggles of the options screen: bloom and motion blur. Each keeps its choice in
// the preferences store ("Bloom", "MotionBlur": 1 on, 0 off), colours its button and marks the
// matching settings of postProcess's profile active or inactive, so the post stack runs the
// effect or skips it. A scene without the buttons (a highway) carries it too, to apply the stored
// choices when it starts.
//
//   | stored value  | click writes | button colour | profile settings |
//   |---------------|--------------|---------------|------------------|
//   | 1             | 0            | enabledColor  | marked active    |
//   | anything else | 1            | disabledColor | marked inactive  |
//
// Just before its first frame: writes 0 to "MotionBlur" when absent ("Bloom" is the first-run
// configuration's, by graphics tier; absent it reads as off) and applies both choices. A profile
// without the settings only flips the value and the colour. The writes go through the int write,
// so they raise the int-change notification like the other settings.
#include <memory>

#include "graphics/bloom.h"
#include "graphics/motion_blur.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/post/profile.h"
#include "platform/post/volume.h"
#include "platform/ui/button.h"

class ImageEffects : public engine::Behaviour<ImageEffects> {
 public:
  engine::Color enabledColor = engine::Color::White();
  engine::Color disabledColor = engine::Color::White();
  engine::Ref<post::PostProcessVolume> postProcess;
  engine::Ref<ui::Button> bloomButton;       // may be absent
  engine::Ref<ui::Button> motionBlurButton;  // may be absent

  void BloomOnClick();
  void MotionBlurOnClick();

  void Start() override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(postProcess);
    v(bloomButton);
    v(motionBlurButton);
  }

 private:
  void Check();
  std::shared_ptr<post::PostProcessProfile> profile_;  // keeps bloom_ and motionBlur_ alive
  Bloom* bloom_ = nullptr;
  MotionBlur* motionBlur_ = nullptr;
};
