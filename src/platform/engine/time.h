#pragma once
// The frame clock. deltaTime = the host's step × timeScale; time is the sum of deltaTime (game time).
#include <cstdint>

namespace engine {

struct Time {
  double time = 0;            // game time since start, seconds
  float deltaTime = 0;        // game time of this frame
  double unscaledTime = 0;    // host time since start
  float unscaledDeltaTime = 0;
  float realDeltaTime = 0;    // wall-clock seconds since the previous frame (the step in headless runs)
  float timeScale = 1;
  std::uint64_t frameCount = 0;
};

}  // namespace engine
