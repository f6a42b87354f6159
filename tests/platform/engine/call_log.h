#pragma once
// A component that records its lifecycle calls into a shared list, for tests that check order.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace enginetest {

using Steps = std::vector<std::string>;

class Logged : public engine::Behaviour<Logged> {
 public:
  Steps* log = nullptr;
  std::string tag = "x";
  // Called with each step's name once it is recorded (a test's way to fail inside a hook); may throw.
  std::function<void(const std::string&)> afterStep;
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void Update() override { Add("Update"); }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }

 private:
  void Add(const char* step) {
    if (log) log->push_back(tag + "." + step);
    if (afterStep) afterStep(step);
  }
};

inline Logged& AddLogged(engine::GameObject& o, Steps& log, std::string tag) {
  engine::Engine::BuildScope scope(o.engine());
  Logged& l = o.AddComponent<Logged>();
  l.log = &log;
  l.tag = std::move(tag);
  return l;
}

inline Steps Take(Steps& log) { return std::exchange(log, {}); }

// Ticks until done() holds; returns the number of frames it took, or -1 after limit frames.
template <class Done>
int FramesUntil(engine::Engine& e, Done done, float dt = 1 / 60.f, int limit = 1000) {
  for (int frames = 1; frames <= limit; ++frames) {
    e.Tick(dt);
    if (done()) return frames;
  }
  return -1;
}

}  // namespace enginetest
