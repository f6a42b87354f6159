/*
 * Checks that a mouse position and a sideways acceleration both become a tilt from -1 (full left)
 * to 1 (full right), held at those limits beyond the range and 0 when the input is unusable.
 */
#include "app/window/tilt_sensor.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using app::window::TiltSensor;

TEST(TiltSensor, TheMouseAcrossTheWindowIsFullLeftToFullRight) {
  // 135 of 540 px is a quarter across: 2 * 0.25 - 1 = -0.5.
  const std::pair<float, float> cases[] = {{0, -1}, {135, -0.5f}, {270, 0}, {540, 1}, {-50, -1}, {900, 1}};
  for (auto [x, tilt] : cases) EXPECT_FLOAT_EQ(TiltSensor::FromMouse(x, 540), tilt) << x;
  EXPECT_EQ(TiltSensor::FromMouse(100, 0), 0) << "no window yet";
}

TEST(TiltSensor, HalfAGravityTurnedRightIsFullRightLock) {
  const float g = SDL_STANDARD_GRAVITY;
  // The sign flips: -0.25 g over half a gravity gives 0.5.
  const std::pair<float, float> cases[] = {{0, 0}, {-0.5f * g, 1}, {-0.25f * g, 0.5f}, {0.5f * g, -1}, {-g, 1}};
  for (auto [x, tilt] : cases) EXPECT_FLOAT_EQ(TiltSensor::FromAcceleration(x), tilt) << x;
  EXPECT_EQ(TiltSensor::FromAcceleration(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
