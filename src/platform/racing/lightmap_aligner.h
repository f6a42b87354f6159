#pragma once
// The racing template's lightmap aligner: copies of baked scenery keep their template's baked
// lighting. AlignLightmaps gives every renderer of `copy` the lightmap index and scale-offset of
// the renderer at the same place of `source`'s hierarchy order (depth-first, the root first,
// inactive objects included); extra renderers on either side are left alone. One per engine.
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace racing {

class LightmapAligner {
 public:
  explicit LightmapAligner(engine::Engine&) {}
  LightmapAligner(const LightmapAligner&) = delete;
  LightmapAligner& operator=(const LightmapAligner&) = delete;

  // The aligner of the current engine; null with no engine.
  static LightmapAligner* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    return e ? &e->Extension<LightmapAligner>() : nullptr;
  }

  // Returns how many renderers were aligned.
  int AlignLightmaps(const engine::GameObject& source, engine::GameObject& copy) const;
};

}  // namespace racing
