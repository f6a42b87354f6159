/*
 * Keeps the scene list and a queue of pending loads, and swaps scenes at the end of a frame. A
 * request made during a frame queues an AsyncOperation; AdvanceLoad works on the front one,
 * raising its progress and, in a later call, activating it. Progress doubles as the state: below
 * 0.9 the load is still counting frames, at 0.9 it waits for permission.
 */
#include "platform/engine/scene_manager.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace engine {

int SceneManager::AddScene(std::string name, SceneBuilder builder) {
  scenes_.push_back({std::move(name), std::move(builder)});
  return static_cast<int>(scenes_.size()) - 1;
}

const std::string& SceneManager::activeSceneName() const {
  static const std::string none;
  return active_ < 0 ? none : scenes_[static_cast<std::size_t>(active_)].name;
}

void SceneManager::CheckIndex(int index) const {
  if (index < 0 || index >= sceneCountInBuildSettings()) {
    throw std::out_of_range("scene " + std::to_string(index) + " is not in the build (" +
                            std::to_string(sceneCountInBuildSettings()) + " scenes)");
  }
}

void SceneManager::LoadSceneImmediate(int index) {
  CheckIndex(index);
  if (engine_.inFrame_) {
    // Objects of the old scene may be running right now (a button handler, an Update): replace the
    // scene at the end of this frame, ahead of any queued load.
    auto op = std::make_shared<AsyncOperation>();
    op->sceneIndex_ = index;
    // Starting at 0.9 skips the counted frames, so the next AdvanceLoad activates it.
    op->progress_ = 0.9f;
    loads_.push_front(op);
    return;
  }
  Activate(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(int index) {
  auto op = LoadSceneAsync(index);
  if (op) op->progress_ = 0.9f;
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  if (index < 0 || index >= sceneCountInBuildSettings()) {
    Log::Error("scene " + std::to_string(index) + " is not in the build");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->sceneIndex_ = index;
  loads_.push_back(op);
  return op;
}

void SceneManager::AdvanceLoad() {
  std::shared_ptr<AsyncOperation> op = loads_.front();
  if (op->progress_ < 0.9f) {
    ++framesLoading_;
    // With kLoadFrames at 6 the first call gives 0.15 and the second 0.3; the last gives the
    // literal 0.9, so rounding cannot leave it short of the test above.
    float loaded = framesLoading_ >= kLoadFrames ? 0.9f : 0.9f * static_cast<float>(framesLoading_) / kLoadFrames;
    // The max keeps progress from falling back when an immediate load cut in and reset the shared
    // count.
    op->progress_ = std::max(op->progress_, loaded);
    return;  // the frame that finishes loading does not also activate
  }
  if (!op->allowSceneActivation) return;
  // Popped before Activate because the builder may queue loads itself, even at the front.
  loads_.pop_front();
  framesLoading_ = 0;
  Activate(op->sceneIndex_);
  op->progress_ = 1;
  op->isDone_ = true;
}

void SceneManager::Activate(int index) {
  engine_.DestroyAllSceneObjects();
  active_ = index;
  Engine::BuildScope scope(engine_);
  scenes_[static_cast<std::size_t>(index)].builder(engine_);
}

}  // namespace engine
