#pragma once
// What one frame shows of the world, read from the engine once per frame and drawn by the world
// pass (lit) and the object-id pass: every active, enabled Renderer with its world matrix and the
// colours of its material slots, the camera, the lights and the sky. The one place the window host
// reads Renderer, Material, Light and RenderSettings, so a change to how they hold their data is
// made here alone. Needs no GL (tests build it without a context).
//
// Shapes: a renderer's geometry as it is; else the unit shape its mesh names (lookup), fitted
// into localBounds; else a box filling localBounds.
// Materials: slot i of a renderer's mesh takes sharedMaterials[i] (the last one past the end; none:
// white). "_Color" is the albedo (white when absent), "_EmissionColor" the emission (black when
// absent) — a shared material's change shows on every renderer that uses it.
// Lights: the first directional light is the sun (none: a default sun from above the front-left,
// as the menu had), the nearest kMaxPointLights point lights to the camera, and the spot light
// nearest the camera (the player's headlights).
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/window/camera_pose.h"
#include "app/window/mat4.h"
#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"

namespace app::window {

inline constexpr int kMaxSlots = 8;
inline constexpr int kMaxPointLights = 16;

struct DrawItem {
  const engine::GameObject* object = nullptr;
  const std::shared_ptr<const engine::Mesh>* mesh = nullptr;  // what to draw (null inside: the unit box)
  Mat4 model;                                                  // mesh space to world
  engine::Vector3 centre;                                      // a sphere round it in the world
  float radius = 0;
  std::array<float, 9> normalMatrix{};                         // inverse transpose of model's 3x3, column-major
  std::array<engine::Color, kMaxSlots> albedo;
  std::array<engine::Color, kMaxSlots> emission;
};

struct PointLight {
  engine::Vector3 position;
  float range = 10;
  engine::Color color;  // × intensity
};

struct SpotLight {
  engine::Vector3 position;
  engine::Vector3 direction{0, 0, 1};
  float range = 30;
  float cosOuter = 0.9f, cosInner = 0.95f;
  engine::Color color;  // × intensity
};

struct FrameScene {
  CameraPose camera;
  float farClip = 1000;
  engine::Vector3 sunDirection;  // towards the sun, unit length
  engine::Color sunColor;
  engine::Color ambient;
  engine::Color skyTop, skyHorizon;
  bool fog = false;
  float fogStart = 0, fogEnd = 0;
  std::vector<DrawItem> items;
  std::vector<std::uint32_t> nearToFar;  // indices into items: drawn in this order, the depth test
                                         // then spares the shading of what lies behind
  std::vector<PointLight> points;  // nearest first, at most kMaxPointLights
  bool hasSpot = false;
  SpotLight spot;
};

// The unit shape (−1..1) a renderer's mesh name stands for, or null (a box).
using NamedMeshLookup = const std::shared_ptr<const engine::Mesh>* (*)(std::string_view name);

// Replaces scene's contents; keeps the lists' capacity, so a warm frame allocates nothing.
void CollectFrameScene(const engine::Engine& e, NamedMeshLookup lookup, FrameScene& scene);

}  // namespace app::window
