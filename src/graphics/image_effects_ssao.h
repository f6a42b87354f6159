#pragma once
// The ambient-occlusion toggle of the settings screen, on the toggle button's own object. It keeps
// the choice in "SSAO" (0 off, 1 on), colours the button and marks the profile's ambient-occlusion
// settings active or inactive to match.
//
//   | stored "SSAO" | OnClick writes | button colour   | ambient-occlusion settings |
//   |---------------|----------------|-----------------|----------------------------|
//   | 0             | 1              | disabledColor   | marked inactive            |
//   | 1             | 0              | enabledColor    | marked active              |
//   | anything else | nothing        | left as it is   | left as they are           |
//
// Just before its first frame: takes the ambient-occlusion settings of postProcess's profile
// (none when the profile has none: the toggle then only flips the value and the colour), finds
// the button on its own object, writes 0 when "SSAO" is absent, and applies the stored choice.
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/post/ambient_occlusion.h"
#include "platform/post/profile.h"
#include "platform/post/volume.h"
#include "platform/ui/button.h"

class ImageEffects_SSAO : public engine::Behaviour<ImageEffects_SSAO> {
 public:
  engine::Color enabledColor = engine::Color::White();
  engine::Color disabledColor = engine::Color::White();
  engine::Ref<post::PostProcessVolume> postProcess;
  post::AmbientOcclusion* ao = nullptr;  // in aoProfile_, which it keeps alive
  engine::Ref<ui::Button> sprite;

  void OnClick();

  void Start() override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(postProcess);
    v(sprite);
  }

 private:
  void Check();
  std::shared_ptr<post::PostProcessProfile> aoProfile_;
};
