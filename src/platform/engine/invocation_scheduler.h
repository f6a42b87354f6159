#pragma once
// Internal to the engine: game code schedules delayed calls through Component (component.h).
//
// Delayed calls of components in game time (Component::Invoke), run at the frame's invocation stage.
//
// Contract:
//  - A call scheduled with due time d runs in the first stage at which game time >= d. Calls due in
//    the same stage run earliest due first, then in the order they were scheduled.
//  - A call scheduled while the stage runs (by another call) waits for the next stage at least.
//  - A call is dropped once its component is destroyed (pending destruction or gone). Disabling the
//    component or deactivating its object does not stop it.
//  - Cancel drops the component's pending calls of a name; CancelAll all of its pending calls.
//  - Nothing here allocates except Schedule. A stage with nothing due and nothing cancelled since
//    the last one costs one comparison (StageHasWork).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

class Component;

class InvocationScheduler {
 public:
  void Schedule(Component& owner, std::function<void()> fn, std::string_view name, double due);
  void Cancel(const Component& owner, std::string_view name);
  void CancelAll(const Component& owner);
  bool IsPending(const Component& owner, std::string_view name) const;
  void Run(double now);
  // False when Run(now) would do nothing: nothing due and nothing cancelled since the last stage.
  bool StageHasWork(double now) const { return cancelled_ || (!calls_.empty() && calls_.front().due <= now); }
  void Clear();

 private:
  struct Call {
    Component* owner;
    std::weak_ptr<LifeToken> ownerToken;  // expired once the component is gone
    std::function<void()> fn;
    std::string name;
    double due;
    std::uint64_t sequence;
    bool done = false;  // ran or cancelled; erased after the stage
  };
  static bool OwnedBy(const Call& call, const Component& owner);
  void Insert(Call call);
  void EndStage();

  std::vector<Call> calls_;      // by (due, sequence)
  std::vector<Call> scheduled_;  // made while the stage runs; joins calls_ after it
  bool running_ = false;
  bool cancelled_ = false;  // some call was cancelled since the last stage: calls_ has done entries to erase
  std::uint64_t nextSequence_ = 1;
};

}  // namespace engine
