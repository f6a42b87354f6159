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
#include <vector>

#include "app/window/frame_scene.h"
#include "app/window/gl_program.h"
#include "app/window/gpu_meshes.h"

namespace app::window {

inline constexpr float kEmissionScale = 0.2f;

inline constexpr int kMaxLightsPerDraw = 4;

class WorldPass {
 public:
  WorldPass();
  // viewport: the target's size in pixels. Items wholly outside the camera's view are skipped
  // (ViewFrustum), which changes no pixel.
  void Draw(const FrameScene& scene, GpuMeshes& meshes, int width, int height);
  void DrawIds(const FrameScene& scene, GpuMeshes& meshes, int width, int height);
  // How many of the scene's items the last Draw sent to GL.
  int drawnItems() const { return drawnItems_; }

 private:
  Mat4 ViewProjection(const FrameScene& scene, int width, int height) const;
  void DrawSky(const FrameScene& scene, int width, int height);

  struct Program {
    // lights: -1 the sun alone, else lights / 2 lamps and, when odd, the beam.
    explicit Program(int lights);
    GlProgram program;
    GLint viewProjection, model, normalMatrix, albedo, emission, sunDirection, sunColor, ambient, camera, fogColor, fog,
        pointPosition, pointColor, spotPosition, spotDirection, spotColor;
  };
  // The sun alone (a scene without lamps or headlights), and for a scene with them one program a
  // draw's count of lamps (0 to kMaxLightsPerDraw) with and without the beam: the loop over the
  // lamps has a constant count, and an item no light reaches skips the light work altogether.
  static constexpr int kLampPrograms = (kMaxLightsPerDraw + 1) * 2;
  Program plain_;
  std::vector<Program> lamps_;
  GlProgram ids_, sky_;
  GLint idViewProjection_ = -1, idModel_ = -1, idColor_ = -1;
  GLint skyTop_ = -1, skyHorizon_ = -1, skyForward_ = -1, skyRight_ = -1, skyUp_ = -1;
  GLuint emptyVertexArray_ = 0;
  int drawnItems_ = 0;
};

}  // namespace app::window
