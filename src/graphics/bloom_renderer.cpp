#include "graphics/bloom_renderer.h"

#include "graphics/bloom_shader.h"
#include "platform/post/post_process_stack.h"

void BloomRenderer::Render(post::PostProcessRenderContext& context) {
  post::PropertySheet* sheet = context.propertySheets->Get(context.shaders->Find(kBloomShaderName));
  if (sheet == nullptr) {
    context.command->BlitFullscreenTriangle(*context.source, *context.destination, nullptr, 0);
    return;
  }
  sheet->SetFloat("_Threshold", settings().threshold.value);
  sheet->SetFloat("_Intensity", settings().intensity.value);
  sheet->SetFloat("_Radius", settings().radius.value);
  context.command->BlitFullscreenTriangle(*context.source, bright_, sheet, kBloomPrefilterAcross);
  context.command->BlitFullscreenTriangle(bright_, glow_, sheet, kBloomDown);
  context.command->BlitFullscreenTriangle(*context.source, *context.destination, nullptr, 0);
  context.command->BlitFullscreenTriangle(glow_, *context.destination, sheet, kBloomAdd);
}

void RegisterBloom(post::PostProcessStack& stack) {
  stack.shaders().Add(BloomShader());
  stack.RegisterCustomEffect<Bloom, BloomRenderer>("Bloom", post::EffectEvent::BeforeStack, true);
}
