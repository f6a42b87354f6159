#pragma once
// Scenes by build index, loaded asynchronously with activation that can be withheld.
//
// A load advances in the end-of-frame stage: progress climbs to 0.9 over a few frames (the "load"),
// then waits there while allowSceneActivation is false. Once allowed, the next end of frame
// activates it: every object that is not kept across loads is destroyed, the scene's builder
// creates the new objects, and they wake together (fields set by the builder are in place before
// Awake). progress then reads 1 and isDone true. Loads are served one at a time in request order.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return isDone_; }
  int sceneIndex() const { return sceneIndex_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool isDone_ = false;
  int sceneIndex_ = 0;
};

using SceneBuilder = std::function<void(Engine&)>;

class SceneManager {
 public:
  static constexpr int kLoadFrames = 6;

  explicit SceneManager(Engine& engine) : engine_(engine) {}

  // Appends a scene to the build order; its index is the number of scenes added before it.
  int AddScene(std::string name, SceneBuilder builder);
  int sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }
  const std::string& SceneName(int index) const { return scenes_.at(static_cast<std::size_t>(index)).name; }

  // Replaces the current scene at once (used by hosts to boot, and by tests). Called during a frame,
  // it replaces it at the end of the frame instead, before any queued load. Throws std::out_of_range
  // for an index not in the build.
  void LoadSceneImmediate(int index);
  // Replaces the current scene at the end of this frame.
  std::shared_ptr<AsyncOperation> LoadScene(int index);
  // An index not in the build logs an error and returns null.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);

  int activeSceneIndex() const { return active_; }
  const std::string& activeSceneName() const;
  bool loading() const { return !loads_.empty(); }

  // Engine's end-of-frame stage.
  void EndOfFrame() {
    if (!loads_.empty()) AdvanceLoad();
  }

 private:
  struct Definition {
    std::string name;
    SceneBuilder builder;
  };
  void AdvanceLoad();  // the front load's progress, or its activation
  void Activate(int index);
  void CheckIndex(int index) const;

  Engine& engine_;
  std::vector<Definition> scenes_;
  std::deque<std::shared_ptr<AsyncOperation>> loads_;
  int active_ = -1;
  int framesLoading_ = 0;
};

}  // namespace engine
