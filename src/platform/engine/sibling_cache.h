#pragma once
// A component of the same object, found through GetComponent (a dynamic_cast per component on the
// object) only when the engine's hierarchy revision has moved since the last look: for components
// that need a sibling every frame. A copy of the holder looks again, as the object is part of what
// is remembered. Main thread, like the engine.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace engine {

template <class T>
class SiblingCache {
 public:
  T* Get(const Component& self) {
    const GameObject& object = self.gameObject();
    const std::uint64_t revision = object.engine().HierarchyRevision();
    if (of_ != &object || revision_ != revision) {
      of_ = &object;
      revision_ = revision;
      found_ = object.GetComponent<T>();
    }
    return found_;
  }

 private:
  const GameObject* of_ = nullptr;
  std::uint64_t revision_ = 0;
  T* found_ = nullptr;
};

}  // namespace engine
