#pragma once
// The post-processing stack of one engine (an engine Extension): the registered effects, the
// shaders and property sheets, the volumes in play, and the frame's render.
//
// Render(source, destination), once per frame:
//   1. blend: for each effect, start from its default settings with no override, then blend in
//      the active settings of that type from every volume (see volume.h);
//   2. run: every effect whose blended settings answer IsEnabledAndSupported() and that has a
//      renderer, in stage order (custom BeforeTransparent, custom BeforeStack, built-in, custom
//      AfterStack), registration order within a stage; the scene view runs only effects allowed
//      there. Each effect reads the previous one's output (two temporaries alternate);
//   3. with no effect to run, destination is a plain copy of source.
// Main thread only (the draws may spread over a task pool). Once warm — the same frame size, no
// new effect, volume or float name — a frame on one thread allocates nothing.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/post/ambient_occlusion.h"
#include "platform/post/command_list.h"
#include "platform/post/effect_renderer.h"
#include "platform/post/image.h"
#include "platform/post/property_sheet.h"
#include "platform/post/shader.h"
#include "platform/post/volume.h"

namespace engine {
class Engine;
class TaskPool;
}  // namespace engine

namespace post {

enum class EffectEvent { BeforeTransparent, BeforeStack, AfterStack };

// Where an effect's recorded draws run. The stack's own runs them on the CPU images; a GPU host
// passes one that maps the images (by address: the frame's source, the two temporaries, its
// destination) to textures and runs each draw as a fragment pass, so the same renderers and
// sheets drive both and no frame is read back.
class DrawExecutor {
 public:
  virtual ~DrawExecutor() = default;
  // Runs the draws of one effect in order and clears the list.
  virtual void Execute(CommandList& draws) = 0;
  // No effect runs this frame: destination shows source unchanged.
  virtual void Copy(const Image& source, Image& destination) = 0;
};

class PostProcessStack {
 public:
  // Registers the built-in effects (ambient occlusion, whose renderer a geometry host adds).
  explicit PostProcessStack(engine::Engine& engine);

  // A custom effect: settings type, renderer type, the name the effect menu lists, its stage and
  // whether it runs in the editor's scene view. Registering a settings type again replaces it.
  template <class TSettings, class TRenderer>
  void RegisterCustomEffect(std::string menuItem, EffectEvent event, bool allowInSceneView) {
    Register(std::make_unique<TSettings>(), std::make_unique<TRenderer>(), std::move(menuItem), StageOf(event),
             allowInSceneView);
  }
  // A built-in effect; without a renderer its settings blend but nothing draws.
  template <class TSettings>
  void RegisterBuiltInEffect(std::string menuItem, std::unique_ptr<PostProcessEffectRendererBase> renderer) {
    Register(std::make_unique<TSettings>(), std::move(renderer), std::move(menuItem), kBuiltInStage, true);
  }

  ShaderLibrary& shaders() { return shaders_; }
  PropertySheetFactory& propertySheets() { return sheets_; }

  void Render(const Image& source, Image& destination, bool sceneView = false);
  // Whether Render would run any effect now (the volumes blended as Render blends them), so a GPU
  // host can draw straight to the screen when nothing runs.
  bool WillRun(bool sceneView = false);
  // The same blend and effects, with the draws run by executor (the images need hold no pixels:
  // they name the frames). Allocates nothing once warm, as Render.
  void Render(const Image& source, Image& destination, bool sceneView, DrawExecutor& executor);
  // Spreads each draw over bands of rows on pool (see CommandList::Execute); null for one thread.
  void SetParallel(engine::TaskPool* pool, int bands) {
    pool_ = pool;
    bands_ = bands;
  }

  // The blended settings of T from the last Render; null for a type not registered.
  template <class T>
  const T* Blended() const {
    for (const auto& e : effects_)
      if (e.type == std::type_index(typeid(T))) return static_cast<const T*>(e.blended.get());
    return nullptr;
  }
  // Menu names of the effects the last Render ran, in order (valid until the next registration).
  const std::vector<const std::string*>& LastRun() const { return lastRun_; }
  // Menu names of every registered effect, in run order.
  std::vector<std::string> EffectMenu() const;

  void AddVolume(PostProcessVolume& volume);
  void RemoveVolume(PostProcessVolume& volume);

 private:
  static constexpr int kBuiltInStage = 2;
  static int StageOf(EffectEvent e) { return e == EffectEvent::AfterStack ? 3 : static_cast<int>(e); }

  struct Effect {
    std::type_index type;
    std::string menuItem;
    int stage;
    bool allowInSceneView;
    std::unique_ptr<PostProcessEffectSettings> defaults;
    std::unique_ptr<PostProcessEffectSettings> blended;
    std::unique_ptr<PostProcessEffectRendererBase> renderer;
  };

  void Register(std::unique_ptr<PostProcessEffectSettings> settings,
                std::unique_ptr<PostProcessEffectRendererBase> renderer, std::string menuItem, int stage,
                bool allowInSceneView);
  void Blend(Effect& effect);
  // Blends every effect and fills toRun_ (in run order).
  void Plan(bool sceneView);
  class CpuExecutor;

  std::vector<Effect> effects_;  // in run order
  std::vector<PostProcessVolume*> volumes_;
  std::vector<Effect*> toRun_;
  std::vector<const std::string*> lastRun_;
  std::uint64_t volumeSequence_ = 0;
  ShaderLibrary shaders_;
  PropertySheetFactory sheets_;
  CommandList command_;
  Image temporaries_[2];
  engine::TaskPool* pool_ = nullptr;
  int bands_ = 1;
};

}  // namespace post
