#pragma once
// The FPS counter overlay: a text on its own object showing the frames per second of real time
// (Time::realDeltaTime: what the window really draws, not the fixed logic step),
// refreshed twice a second ("FPS: 60"). One instance per engine (the latest created); the game
// only shows or hides its object. Refreshing reuses the text's storage, so a warm frame allocates
// nothing.
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace ui {

class FPSCounter : public engine::Behaviour<FPSCounter> {
  using Singleton = engine::SceneSingleton<FPSCounter, engine::DuplicatePolicy::ReplaceWithLatest>;

 public:
  static constexpr float kRefreshSeconds = 0.5f;

  // Null until an overlay has woken (an overlay that starts hidden never registers).
  static FPSCounter* Instance() { return Singleton::Get(); }

  void Awake() override { Singleton::Claim(*this); }
  void Update() override;

 private:
  int frames_ = 0;
  float elapsed_ = 0;
};

}  // namespace ui
