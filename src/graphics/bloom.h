#pragma once
// Settings of the bloom effect, held in a post-processing profile: what is brighter than the
// threshold spreads a glow round itself (lamps, brake lights, the sun on paint).
//
//   | field     | default | range        | shader float  | meaning                                   |
//   |-----------|---------|--------------|---------------|-------------------------------------------|
//   | threshold | 0.9     | 0 to 1       | "_Threshold"  | brightness (max of r, g, b) where glow    |
//   |           |         |              |               | starts, as a share of full white           |
//   | intensity | 1.5     | 0 to 8       | "_Intensity"  | how much of the glow is added back         |
//   | radius    | 0.012   | 0.002 to 0.05| "_Radius"     | glow reach as a share of the frame height  |
//
// The frame is 8-bit, so "brighter than white" cannot be told: the default threshold sits above
// the day sky's top (its brightest channel 230) and below the lamps, which are drawn at full white
// or red; a scene with a brighter horizon sets its own (the day highway's, content/).
// Runs when the enabled switch is on and the intensity is above 0. The options' "Bloom" key marks
// the profile's settings active or not (ImageEffects).
#include "platform/post/effect_settings.h"

class Bloom final : public post::EffectSettings<Bloom> {
 public:
  post::FloatParameter threshold{0.9f, 0.0f, 1.0f};
  post::FloatParameter intensity{1.5f, 0.0f, 8.0f};
  post::FloatParameter radius{0.012f, 0.002f, 0.05f};

  void OwnParameters(post::ParameterList& list) override { list(threshold, intensity, radius); }
  bool IsEnabledAndSupported() const override { return enabled.value && intensity.value > 0; }
};
