#pragma once
// Settings of the custom sharpen effect, held in a post-processing profile.
//
//   | field     | default | editor range       | shader float |
//   |-----------|---------|--------------------|--------------|
//   | size      | 0.0001  | 0.00005 to 0.0008  | "_Size"      |
//   | intensity | 2       | 0.5 to 4           | "_Inten"     |
//
// The stack's enabled test is the enabled switch alone: no hardware or platform check.
#include "platform/post/effect_settings.h"

class Sharpen final : public post::EffectSettings<Sharpen> {
 public:
  post::FloatParameter size{0.0001f, 0.00005f, 0.0008f};
  post::FloatParameter intensity{2.0f, 0.5f, 4.0f};

  void OwnParameters(post::ParameterList& list) override { list(size, intensity); }
  bool IsEnabledAndSupported() const override { return enabled.value; }
};
