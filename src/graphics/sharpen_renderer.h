#pragma once
// Draws the sharpen effect: the sheet of the sharpen shader gets "_Size" and "_Inten" from the
// blended settings, then the source goes into the destination as one full-screen triangle with
// pass 0. No state of its own. RegisterSharpen adds the shader and the effect (listed as
// "Sharpen", after the built-in effects, allowed in the scene view) to a stack.
#include "graphics/sharpen.h"
#include "platform/post/effect_renderer.h"

namespace post {
class PostProcessStack;
}

class SharpenRenderer final : public post::PostProcessEffectRenderer<Sharpen> {
 public:
  void Render(post::PostProcessRenderContext& context) override;
};

void RegisterSharpen(post::PostProcessStack& stack);
