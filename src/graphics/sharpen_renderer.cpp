/*
 * Hands the blended sharpen settings to the shader's sheet and draws with it; the shader is looked
 * up by the name it was registered under.
 */
#include "graphics/sharpen_renderer.h"

#include "graphics/sharpen_shader.h"
#include "platform/post/post_process_stack.h"

void SharpenRenderer::Render(post::PostProcessRenderContext& context) {
  post::PropertySheet* sheet = context.propertySheets->Get(context.shaders->Find(kSharpenShaderName));
  // Without a sheet the blit still runs, with null in its place.
  if (sheet != nullptr) {
    sheet->SetFloat("_Size", settings().size.value);
    sheet->SetFloat("_Inten", settings().intensity.value);
  }
  context.command->BlitFullscreenTriangle(*context.source, *context.destination, sheet, 0);
}

void RegisterSharpen(post::PostProcessStack& stack) {
  stack.shaders().Add(SharpenShader());
  stack.RegisterCustomEffect<Sharpen, SharpenRenderer>("Sharpen", post::EffectEvent::AfterStack, true);
}
