#pragma once
// What an effect's renderer is given, and the renderer bases.
//
// Render records the effect's draws into context.command, reading context.source and writing all
// of context.destination; the stack runs the draws when Render returns. A renderer reads its
// settings (the blended ones of this frame) through settings().
#include "platform/post/command_list.h"
#include "platform/post/effect_settings.h"
#include "platform/post/image.h"
#include "platform/post/property_sheet.h"
#include "platform/post/shader.h"

namespace post {

struct PostProcessRenderContext {
  CommandList* command = nullptr;
  const Image* source = nullptr;
  Image* destination = nullptr;
  PropertySheetFactory* propertySheets = nullptr;
  const ShaderLibrary* shaders = nullptr;
  bool isSceneView = false;
};

class PostProcessEffectRendererBase {
 public:
  virtual ~PostProcessEffectRendererBase() = default;
  virtual void Render(PostProcessRenderContext& context) = 0;
  void SetSettings(PostProcessEffectSettings& settings) { settings_ = &settings; }

 protected:
  PostProcessEffectSettings* settings_ = nullptr;
};

template <class TSettings>
class PostProcessEffectRenderer : public PostProcessEffectRendererBase {
 protected:
  TSettings& settings() const { return static_cast<TSettings&>(*settings_); }
};

}  // namespace post
