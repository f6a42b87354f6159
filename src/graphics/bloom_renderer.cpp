/*
 * Blurs the bright parts of the frame by passing them between two small buffers, then adds the
 * result to the untouched source. RegisterBloom has to run first, since Render finds its shader by
 * name.
 */
#include "graphics/bloom_renderer.h"

#include "graphics/bloom_shader.h"
#include "platform/post/post_process_stack.h"

void BloomRenderer::Render(post::PostProcessRenderContext& context) {
  post::PropertySheet* sheet = context.propertySheets->Get(context.shaders->Find(kBloomShaderName));
  if (sheet == nullptr) {
    // Without a sheet the frame is copied unchanged, so the destination still gets a picture.
    context.command->BlitFullscreenTriangle(*context.source, *context.destination, nullptr, 0);
    return;
  }
  sheet->SetFloat("_Threshold", settings().threshold.value);
  sheet->SetFloat("_Intensity", settings().intensity.value);
  sheet->SetFloat("_Radius", settings().radius.value);
  // Sizes round up: a 1081 by 1920 frame gives 271 by 480.
  const auto [width, height] = BloomTargetSize(context.source->width, context.source->height);
  context.command->BlitFullscreenTriangle(*context.source, bright_, sheet, kBloomPrefilter, width, height);
  context.command->BlitFullscreenTriangle(bright_, across_, sheet, kBloomAcross);
  context.command->BlitFullscreenTriangle(across_, bright_, sheet, kBloomDown);
  // bright_ now holds the glow blurred both ways.
  sheet->SetTexture("_BloomTex", bright_);
  context.command->BlitFullscreenTriangle(*context.source, *context.destination, sheet, kBloomAdd);
}

void RegisterBloom(post::PostProcessStack& stack) {
  stack.shaders().Add(BloomShader());
  stack.RegisterCustomEffect<Bloom, BloomRenderer>("Bloom", post::EffectEvent::BeforeStack, true);
}
