#pragma once
// A light of the scene: the sun (directional, along the object's forward), a street lamp (point)
// or a headlight (spot along the object's forward). An enabled light in an active object lights
// the world; its colour is multiplied by intensity. Point and spot lights fade to nothing at
// range; a spot's cone is spotAngle degrees across, soft over its outer fifth.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Behaviour<Light> {
 public:
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1;
  float range = 10;       // metres (point and spot)
  float spotAngle = 30;   // degrees across the cone (spot)
};

// How a scene's sky, ambient light and fog look; one per scene (the first found counts). Without
// one the sky is the main camera's background colour, the ambient light a neutral grey and there
// is no fog.
class RenderSettings : public Behaviour<RenderSettings> {
 public:
  Color ambientLight{0.35f, 0.35f, 0.38f, 1};
  Color skyTop{0.25f, 0.45f, 0.8f, 1};
  Color skyHorizon{0.7f, 0.8f, 0.9f, 1};  // also the fog's colour
  bool fog = false;
  float fogStart = 50;   // metres from the camera where fog begins
  float fogEnd = 400;    // where it hides everything
};

}  // namespace engine
