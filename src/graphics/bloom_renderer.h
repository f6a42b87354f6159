#pragma once
// Draws the bloom effect: the sheet of the bloom shader gets "_Threshold", "_Intensity" and
// "_Radius" from the blended settings; then source → bright at a quarter size (pass 0) → across
// (pass 1) → back into bright (pass 2), then source → destination with the glow ("_BloomTex",
// bright) added (pass 3). The two quarter-size images are the renderer's own, kept between frames
// (remade only when the frame size changes).
// RegisterBloom adds the shader and the effect (listed as "Bloom", before the built-in effects,
// allowed in the scene view) to a stack.
#include "graphics/bloom.h"
#include "platform/post/effect_renderer.h"
#include "platform/post/image.h"

namespace post {
class PostProcessStack;
}

class BloomRenderer final : public post::PostProcessEffectRenderer<Bloom> {
 public:
  void Render(post::PostProcessRenderContext& context) override;

 private:
  post::Image bright_, across_;
};

void RegisterBloom(post::PostProcessStack& stack);
