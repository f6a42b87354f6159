/*
 * Passes the motion-blur settings to the shader sheet and draws the effect's single pass, and
 * registers shader and renderer with the stack.
 */
#include "graphics/motion_blur_renderer.h"

#include "graphics/motion_blur_shader.h"
#include "platform/post/post_process_stack.h"

void MotionBlurRenderer::Render(post::PostProcessRenderContext& context) {
  post::PropertySheet* sheet = context.propertySheets->Get(context.shaders->Find(kMotionBlurShaderName));
  if (sheet != nullptr) {
    sheet->SetFloat("_Amount", settings().StreakAmount());
    sheet->SetFloat("_Samples", settings().sampleCount.value);
  }
  // Stands outside the null test, so the blit is issued even without a sheet.
  context.command->BlitFullscreenTriangle(*context.source, *context.destination, sheet, 0);
}

void RegisterMotionBlur(post::PostProcessStack& stack) {
  stack.shaders().Add(MotionBlurShader());
  stack.RegisterCustomEffect<MotionBlur, MotionBlurRenderer>("Motion Blur", post::EffectEvent::BeforeStack, false);
}
