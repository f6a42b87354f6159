#pragma once
// The baseline of the scene frame benches: a frame's work called directly, without the engine's
// frame loop. Collects, when made, the components of a running scene that the engine would run:
// on active objects, enabled, of a type that has Update (or LateUpdate), in the engine's run order
// (execution order, then creation order). Run(dt) then advances game time as Tick does and calls
// every Update, ticks the tween manager, and calls every LateUpdate: the same calls, none of the
// scheduling (no start, routine, invocation or destruction bookkeeping). Made once the scene has
// settled; a component made later is not in it. Allocates nothing in Run.
#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/tween/tween_manager.h"

namespace bench_support {

class DirectFrame {
 public:
  explicit DirectFrame(engine::Engine& e) : engine_(e), tweens_(tween::TweenManager::Of(e)) {
    struct Entry {
      int order;
      std::uint64_t object;
      std::size_t index;
      engine::Component* component;
    };
    std::vector<Entry> found;
    e.ForEachObject([&](engine::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      for (std::size_t i = 0; i < o.components().size(); ++i) {
        engine::Component* c = o.components()[i].get();
        if (c->isActiveAndEnabled()) found.push_back({c->Hooks().executionOrder, o.sequence(), i, c});
      }
    });
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
      return std::tie(a.order, a.object, a.index) < std::tie(b.order, b.object, b.index);
    });
    for (const Entry& f : found) {
      const engine::Component::TypeHooks hooks = f.component->Hooks();
      if (hooks.update) updates_.push_back(f.component);
      if (hooks.lateUpdate) lateUpdates_.push_back(f.component);
    }
  }

  void Run(float dt) {
    engine::Time& t = engine_.time();
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledDeltaTime = t.realDeltaTime = dt;
    t.unscaledTime += dt;
    ++t.frameCount;
    for (engine::Component* c : updates_) c->Update();
    tweens_.Tick(t);
    for (engine::Component* c : lateUpdates_) c->LateUpdate();
  }

  std::size_t UpdateCount() const { return updates_.size(); }
  std::size_t LateUpdateCount() const { return lateUpdates_.size(); }

 private:
  engine::Engine& engine_;
  tween::TweenManager& tweens_;
  std::vector<engine::Component*> updates_;
  std::vector<engine::Component*> lateUpdates_;
};

}  // namespace bench_support
