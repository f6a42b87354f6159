/*
 * Keeps effects sorted by stage and, for each frame, blends the volumes into each effect's
 * settings, then chains the enabled effects from source to destination. Plan does the sorting,
 * blending and selection for both WillRun and Render, so the two agree on what runs. Renderers
 * only record into the shared command list; an executor draws and clears it after each effect,
 * before the next one records.
 */
#include "platform/post/post_process_stack.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace post {

PostProcessStack::PostProcessStack(engine::Engine&) {
  effects_.reserve(8);
  volumes_.reserve(8);
  toRun_.reserve(8);
  lastRun_.reserve(8);
  RegisterBuiltInEffect<AmbientOcclusion>("Ambient Occlusion", nullptr);
}

void PostProcessStack::Register(std::unique_ptr<PostProcessEffectSettings> settings,
                                std::unique_ptr<PostProcessEffectRendererBase> renderer, std::string menuItem,
                                int stage, bool allowInSceneView) {
  const PostProcessEffectSettings& registered = *settings;
  const std::type_index type(typeid(registered));
  std::erase_if(effects_, [&](const Effect& e) { return e.type == type; });
  // Braced initialisers are evaluated left to right, so the clone is taken before settings is
  // moved from.
  Effect effect{type, std::move(menuItem), stage, allowInSceneView, settings->Clone(), std::move(settings),
                std::move(renderer)};
  // The renderer keeps a pointer to the blended object, which stays put on the heap when the
  // Effect itself moves within the vector.
  if (effect.renderer) effect.renderer->SetSettings(*effect.blended);
  // upper_bound lands after equal stages, keeping registration order: stage 2 added to 0, 2, 3
  // goes just before 3.
  auto at = std::upper_bound(effects_.begin(), effects_.end(), stage,
                             [](int s, const Effect& e) { return s < e.stage; });
  effects_.insert(at, std::move(effect));
}

std::vector<std::string> PostProcessStack::EffectMenu() const {
  std::vector<std::string> names;
  for (const Effect& e : effects_) names.push_back(e.menuItem);
  return names;
}

void PostProcessStack::AddVolume(PostProcessVolume& volume) {
  if (std::find(volumes_.begin(), volumes_.end(), &volume) != volumes_.end()) return;
  // A volume that is removed and added again gets a higher number, so it then blends after others
  // of equal priority.
  volume.enabledSequence_ = ++volumeSequence_;
  volumes_.push_back(&volume);
}

void PostProcessStack::RemoveVolume(PostProcessVolume& volume) { std::erase(volumes_, &volume); }

// Volumes are applied in sorted order, each moving the result of those before it: from 0, a volume
// of 2 at weight 0.5 gives 1, then one of 4 at 0.5 gives 2.5.
void PostProcessStack::Blend(Effect& effect) {
  effect.blended->ResetTo(*effect.defaults);
  for (const PostProcessVolume* volume : volumes_) {
    const PostProcessProfile* profile = volume->profile();
    const float weight = std::clamp(volume->weight, 0.0f, 1.0f);
    // Weight zero must be skipped, since BlendFrom would still switch the overrides on.
    if (profile == nullptr || weight <= 0) continue;
    for (const auto& settings : profile->settings()) {
      const PostProcessEffectSettings& candidate = *settings;
      if (candidate.active && std::type_index(typeid(candidate)) == effect.type) effect.blended->BlendFrom(candidate, weight);
    }
  }
}

// Runs draws on the CPU images, over the pool's threads when one is set.
class PostProcessStack::CpuExecutor final : public DrawExecutor {
 public:
  CpuExecutor(engine::TaskPool* pool, int bands) : pool_(pool), bands_(bands) {}
  void Execute(CommandList& draws) override { draws.Execute(pool_, bands_); }
  void Copy(const Image& source, Image& destination) override {
    destination.Resize(source.width, source.height);
    std::memcpy(destination.pixels.data(), source.pixels.data(), source.pixels.size());
  }

 private:
  engine::TaskPool* pool_;
  int bands_;
};

void PostProcessStack::Render(const Image& source, Image& destination, bool sceneView) {
  destination.Resize(source.width, source.height);
  CpuExecutor executor(pool_, bands_);
  Render(source, destination, sceneView, executor);
}

void PostProcessStack::Plan(bool sceneView) {
  // Sorted on each plan so a changed priority takes effect at once. The sequence number breaks
  // ties, as std::sort does not keep equal elements in order.
  std::sort(volumes_.begin(), volumes_.end(), [](const PostProcessVolume* a, const PostProcessVolume* b) {
    return a->priority != b->priority ? a->priority < b->priority : a->enabledSequence_ < b->enabledSequence_;
  });
  toRun_.clear();
  for (Effect& effect : effects_) {
    // Blended even when it has no renderer, so Blended() stays current for it.
    Blend(effect);
    if (effect.renderer && effect.blended->IsEnabledAndSupported() && (!sceneView || effect.allowInSceneView))
      toRun_.push_back(&effect);
  }
}

bool PostProcessStack::WillRun(bool sceneView) {
  Plan(sceneView);
  return !toRun_.empty();
}

void PostProcessStack::Render(const Image& source, Image& destination, bool sceneView, DrawExecutor& executor) {
  Plan(sceneView);
  // Cleared before the early return, so LastRun() is empty after a plain copy.
  lastRun_.clear();

  if (toRun_.empty()) {
    executor.Copy(source, destination);
    return;
  }
  PostProcessRenderContext context;
  context.command = &command_;
  context.propertySheets = &sheets_;
  context.shaders = &shaders_;
  context.isSceneView = sceneView;
  const std::size_t n = toRun_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // With three effects the chain is source to temporary 0, 0 to 1, then 1 to destination; a
    // single effect goes straight from source to destination.
    context.source = i == 0 ? &source : &temporaries_[(i - 1) % 2];
    context.destination = i + 1 == n ? &destination : &temporaries_[i % 2];
    toRun_[i]->renderer->Render(context);
    executor.Execute(command_);
    lastRun_.push_back(&toRun_[i]->menuItem);
  }
}

}  // namespace post
