#pragma once
// Draws a FrameScene into the bound framebuffer with a depth buffer and back faces culled, so
// nothing needs sorting: every item, nearest first, lit per pixel, then the sky gradient behind
// them (horizon colour at and below the horizon, top colour straight up; the target is cleared to
// the horizon colour and only the rows that can look up are shaded).
//
// Light, per pixel, in linear terms clamped at display:
//   albedo × (ambient + sun × max(0, n·l) + Σ point lights + spot) + sun specular + emission × kEmissionScale
// point and spot lights fade as (1 − d / range)²; the spot is soft over the outer fifth of its
// cone and lights a surface it meets at a grazing angle at 0.3 of full (a road ahead of a car). Emission is scaled so a brake light's 5 saturates and its resting 1 only glows dimly.
// Fog: the colour goes to the sky's horizon colour linearly between fogStart and fogEnd metres.
//
// DrawIds draws the same items in flat colours, item index + 1 in the red, green and blue bytes (0
// is the sky), for the object-id pass.
#include "app/window/frame_scene.h"
#include "app/window/gl_program.h"
#include "app/window/gpu_meshes.h"

namespace app::window {

inline constexpr float kEmissionScale = 0.2f;

// The world's programs: the sun alone (no lamp or headlight in the scene), with the lamps and
// headlights per pixel, and for an item none of them reaches in such a scene (the same colours
// without the per-pixel light work).
enum class WorldLighting { Sun, Lamps, OutOfReach };
inline constexpr int kMaxLightsPerDraw = 4;

class WorldPass {
 public:
  WorldPass();
  // viewport: the target's size in pixels.
  void Draw(const FrameScene& scene, GpuMeshes& meshes, int width, int height);
  void DrawIds(const FrameScene& scene, GpuMeshes& meshes, int width, int height);

 private:
  Mat4 ViewProjection(const FrameScene& scene, int width, int height) const;
  void DrawSky(const FrameScene& scene, int width, int height);

  struct Program {
    explicit Program(WorldLighting lighting);
    GlProgram program;
    GLint viewProjection, model, normalMatrix, albedo, emission, sunDirection, sunColor, ambient, camera, fogColor, fog,
        pointCount, pointPosition, pointColor, spotPosition, spotDirection, spotColor;
  };
  Program plain_, lamps_, outOfReach_;
  GlProgram ids_, sky_;
  GLint idViewProjection_ = -1, idModel_ = -1, idColor_ = -1;
  GLint skyTop_ = -1, skyHorizon_ = -1, skyForward_ = -1, skyRight_ = -1, skyUp_ = -1;
  GLuint emptyVertexArray_ = 0;
};

}  // namespace app::window
