/*
 * Makes the custom effects known to the stack, then gives a highway camera's scene a profile, a
 * volume that holds it and two components pointed at that volume. Sharpen is registered here but
 * gets no settings in the profile.
 */
#include <memory>

#include "content/scenes.h"
#include "graphics/bloom_renderer.h"
#include "graphics/image_effects.h"
#include "graphics/motion_blur_renderer.h"
#include "graphics/motion_blur_speed.h"
#include "graphics/sharpen_renderer.h"
#include "platform/post/post_process_stack.h"
#include "platform/post/profile.h"
#include "platform/post/volume.h"

namespace content {

void RegisterPostEffects(engine::Engine& e) {
  auto& stack = e.Extension<post::PostProcessStack>();
  RegisterMotionBlur(stack);
  RegisterBloom(stack);
  RegisterSharpen(stack);
}

void AddImageEffectSettings(post::PostProcessProfile& profile) {
  profile.AddSettings<Bloom>().active = false;
  profile.AddSettings<MotionBlur>().active = false;
}

void AddHighwayPostProcess(engine::Engine& e, engine::GameObject& camera, HighwayBloom bloom) {
  auto profile = std::make_shared<post::PostProcessProfile>();
  AddImageEffectSettings(*profile);
  // The dereference relies on AddImageEffectSettings having just put a Bloom entry into this
  // profile.
  Bloom& settings = *profile->GetSetting<Bloom>();
  settings.threshold.Override(bloom.threshold);
  settings.intensity.Override(bloom.intensity);
  engine::GameObject& object = e.CreateObject("postProcess");
  auto& volume = object.AddComponent<post::PostProcessVolume>();
  volume.sharedProfile = profile;
  // ImageEffects and MotionBlurSpeed get the same volume, so it has to be created before either is
  // wired.
  object.AddComponent<ImageEffects>().postProcess = &volume;
  camera.AddComponent<MotionBlurSpeed>().postProcess = &volume;
}

}  // namespace content
