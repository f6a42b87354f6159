/*
 * Pairs the renderers of two hierarchies by position and copies the lightmap fields across.
 */
#include "platform/racing/lightmap_aligner.h"

#include <algorithm>

#include "platform/engine/renderer.h"

namespace racing {

int LightmapAligner::AlignLightmaps(const engine::GameObject& source, engine::GameObject& copy) const {
  const auto from = source.GetComponentsInChildren<engine::Renderer>(true);
  const auto to = copy.GetComponentsInChildren<engine::Renderer>(true);
  // With 5 renderers in source and 3 in copy, the first 3 are paired; names and meshes are not
  // compared.
  const std::size_t n = std::min(from.size(), to.size());
  for (std::size_t i = 0; i < n; ++i) {
    to[i]->lightmapIndex = from[i]->lightmapIndex;
    to[i]->lightmapScaleOffset = from[i]->lightmapScaleOffset;
  }
  return static_cast<int>(n);
}

}  // namespace racing
