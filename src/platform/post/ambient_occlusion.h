#pragma once
// Ambient-occlusion settings: darkens creases and contact points. Its renderer needs the depth and
// normals of the frame, so it belongs to a host that renders geometry; the stack runs it only
// where one is registered. Enabled when its switch is on and its intensity is above zero.
#include "platform/post/effect_settings.h"

namespace post {

class AmbientOcclusion final : public EffectSettings<AmbientOcclusion> {
 public:
  FloatParameter intensity{0.0f, 0.0f, 4.0f};
  FloatParameter radius{0.25f, 0.0001f, 3.0f};

  void OwnParameters(ParameterList& list) override { list(intensity, radius); }
  bool IsEnabledAndSupported() const override { return enabled.value && intensity.value > 0; }
};

}  // namespace post
