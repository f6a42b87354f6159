#pragma once
// Draws the motion-blur effect: the sheet of the motion-blur shader gets "_Amount" (the streak
// length the blended settings give for the camera's speed) and "_Samples", then the source goes
// into the destination with pass 0. No state of its own. RegisterMotionBlur adds the shader and
// the effect (listed as "Motion Blur", before the built-in effects and before bloom, not in the
// scene view: an editor camera does not move at the game's speed) to a stack.
#include "graphics/motion_blur.h"
#include "platform/post/effect_renderer.h"

namespace post {
class PostProcessStack;
}

class MotionBlurRenderer final : public post::PostProcessEffectRenderer<MotionBlur> {
 public:
  void Render(post::PostProcessRenderContext& context) override;
};

// Call before RegisterBloom: the streaks come first, then the glow of what they left bright.
void RegisterMotionBlur(post::PostProcessStack& stack);
