#pragma once
// The execution orders of the component types whose order within a frame matters (component.h:
// Update and LateUpdate run by the type's order, lower first, then by creation order). Every other
// type runs at 0.
//
// The highway carries a press through one frame, so the HUD never trails the input:
//   | order | type                      | hook       | reads                         | writes              |
//   |-------|---------------------------|------------|-------------------------------|---------------------|
//   | -300  | touch buttons             | Update     | pointer down/up (events)      | their 0..1 values   |
//   | -200  | touch input               | Update     | the buttons' values           | the car's inputs    |
//   | -100  | vehicle controller        | Update     | the car's inputs              | speed, position     |
//   |    0 | everything else           | Update     |                               |                     |
//   |  100  | race handler              | Update     | where the car is now          | score, state        |
//   |       |                           | LateUpdate | score, speed, time left       | the HUD texts       |
//   | 1000  | camera brain              | LateUpdate | every pose of the frame       | the main camera     |
//   | 1100  | motion-blur speed         | LateUpdate | the main camera's pose        | the blur's speed    |
namespace engine::execution_order {

inline constexpr int kTouchButtons = -300;
inline constexpr int kTouchInput = -200;
inline constexpr int kVehicle = -100;
inline constexpr int kRace = 100;
inline constexpr int kCameras = 1000;
inline constexpr int kAfterCameras = 1100;

}  // namespace engine::execution_order
