#include "app/window/world_pass.h"

#include <cmath>

namespace app::window {

namespace {

constexpr const char* kWorldVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aSlot;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
flat out int vSlot;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vSlot = int(aSlot);
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
const int kMaxPoints = 8;
in vec3 vWorld;
in vec3 vNormal;
flat in int vSlot;
uniform vec4 uAlbedo[8];
uniform vec3 uEmission[8];
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start); 0 for no fog
uniform int uPointCount;
uniform vec4 uPointPosition[kMaxPoints];  // xyz, range
uniform vec3 uPointColor[kMaxPoints];
uniform vec4 uSpotPosition;   // xyz, range (0: no spot)
uniform vec4 uSpotDirection;  // xyz, cos of the outer half angle
uniform vec4 uSpotColor;      // rgb, cos of the inner half angle
out vec4 fragColor;

float Fade(float distance, float range) {
  float f = clamp(1.0 - distance / range, 0.0, 1.0);
  return f * f;
}

void main() {
  vec3 n = normalize(vNormal);
  vec4 albedo = uAlbedo[vSlot];
  vec3 toEye = uCamera - vWorld;
  float eyeDistance = length(toEye);
  vec3 v = toEye / max(eyeDistance, 1e-4);
  vec3 light = uAmbient + uSunColor * max(dot(n, uSunDirection), 0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPosition[i].xyz - vWorld;
    float len = length(d);
    light += uPointColor[i] * (Fade(len, uPointPosition[i].w) * max(dot(n, d / max(len, 1e-4)), 0.0));
  }
  if (uSpotPosition.w > 0.0) {
    vec3 d = uSpotPosition.xyz - vWorld;
    float len = length(d);
    vec3 l = d / max(len, 1e-4);
    float cone = smoothstep(uSpotDirection.w, uSpotColor.w, dot(-l, uSpotDirection.xyz));
    light += uSpotColor.rgb * (cone * Fade(len, uSpotPosition.w) * max(dot(n, l), 0.0));
  }
  vec3 h = normalize(uSunDirection + v);
  vec3 specular = uSunColor * (0.25 * pow(max(dot(n, h), 0.0), 32.0));
  vec3 colour = albedo.rgb * light + specular + uEmission[vSlot];
  if (uFog.y > 0.0) colour = mix(colour, uFogColor, clamp((eyeDistance - uFog.x) * uFog.y, 0.0, 1.0));
  fragColor = vec4(colour, albedo.a);
}
)";

constexpr const char* kIdFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 uv;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uForward;  // the camera's axes, right and up scaled to the half field of view
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 fragColor;
void main() {
  vec3 direction = normalize(uForward + (uv.x * 2.0 - 1.0) * uRight + (uv.y * 2.0 - 1.0) * uUp);
  fragColor = vec4(mix(uHorizon, uTop, sqrt(clamp(direction.y, 0.0, 1.0))), 1.0);
}
)";

void Set3(GLint location, engine::Color c) { glUniform3f(location, c.r, c.g, c.b); }
void Set3(GLint location, engine::Vector3 v) { glUniform3f(location, v.x, v.y, v.z); }

}  // namespace

WorldPass::WorldPass()
    : lit_("world", kWorldVertex, kLitFragment),
      ids_("object ids", kWorldVertex, kIdFragment),
      sky_("sky", kFullScreenVertexShader, kSkyFragment) {
  const GLuint p = lit_.id();
  auto u = [p](const char* name) { return glGetUniformLocation(p, name); };
  lit = {u("uViewProjection"), u("uModel"),          u("uNormalMatrix"),  u("uAlbedo"),        u("uEmission"),
         u("uSunDirection"),   u("uSunColor"),       u("uAmbient"),       u("uCamera"),        u("uFogColor"),
         u("uFog"),            u("uPointCount"),     u("uPointPosition"), u("uPointColor"),    u("uSpotPosition"),
         u("uSpotDirection"),  u("uSpotColor")};
  idViewProjection_ = ids_.Uniform("uViewProjection");
  idModel_ = ids_.Uniform("uModel");
  idColor_ = ids_.Uniform("uColor");
  skyTop_ = sky_.Uniform("uTop");
  skyHorizon_ = sky_.Uniform("uHorizon");
  skyForward_ = sky_.Uniform("uForward");
  skyRight_ = sky_.Uniform("uRight");
  skyUp_ = sky_.Uniform("uUp");
  glGenVertexArrays(1, &emptyVertexArray_);
}

Mat4 WorldPass::ViewProjection(const FrameScene& scene, int width, int height) const {
  const CameraPose& c = scene.camera;
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;
  return Mat4::Perspective(c.verticalFieldOfView, aspect, c.nearClip, scene.farClip) *
         Mat4::View(c.position, c.right, c.up, c.forward);
}

void WorldPass::DrawSky(const FrameScene& scene, int width, int height) {
  const CameraPose& c = scene.camera;
  const float tanY = std::tan(c.verticalFieldOfView * 0.5f * 3.14159265f / 180.0f);
  const float tanX = height > 0 ? tanY * static_cast<float>(width) / static_cast<float>(height) : tanY;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(sky_.id());
  Set3(skyTop_, scene.skyTop);
  Set3(skyHorizon_, scene.skyHorizon);
  Set3(skyForward_, c.forward);
  Set3(skyRight_, c.right * tanX);
  Set3(skyUp_, c.up * tanY);
  glBindVertexArray(emptyVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void WorldPass::Draw(const FrameScene& scene, GpuMeshes& meshes, int width, int height) {
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  DrawSky(scene, width, height);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The world is left-handed (x right, y up, z forward): faces wound counter-clockwise by the
  // right-hand rule, seen from outside, land clockwise on the screen.
  glFrontFace(GL_CW);
  glUseProgram(lit_.id());
  const Mat4 viewProjection = ViewProjection(scene, width, height);
  glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, viewProjection.m.data());
  Set3(lit.sunDirection, scene.sunDirection);
  Set3(lit.sunColor, scene.sunColor);
  Set3(lit.ambient, scene.ambient);
  Set3(lit.camera, scene.camera.position);
  Set3(lit.fogColor, scene.skyHorizon);
  glUniform2f(lit.fog, scene.fog ? scene.fogStart : 0, scene.fog ? 1 / (scene.fogEnd - scene.fogStart) : 0);
  const int points = static_cast<int>(scene.points.size());
  glUniform1i(lit.pointCount, points);
  float pointPosition[kMaxPointLights * 4] = {}, pointColor[kMaxPointLights * 3] = {};
  for (int i = 0; i < points; ++i) {
    const PointLight& p = scene.points[static_cast<std::size_t>(i)];
    float* at = pointPosition + i * 4;
    at[0] = p.position.x, at[1] = p.position.y, at[2] = p.position.z, at[3] = p.range;
    float* c = pointColor + i * 3;
    c[0] = p.color.r, c[1] = p.color.g, c[2] = p.color.b;
  }
  glUniform4fv(lit.pointPosition, kMaxPointLights, pointPosition);
  glUniform3fv(lit.pointColor, kMaxPointLights, pointColor);
  const SpotLight& s = scene.spot;
  glUniform4f(lit.spotPosition, s.position.x, s.position.y, s.position.z, scene.hasSpot ? s.range : 0);
  glUniform4f(lit.spotDirection, s.direction.x, s.direction.y, s.direction.z, s.cosOuter);
  glUniform4f(lit.spotColor, s.color.r, s.color.g, s.color.b, s.cosInner);

  float albedo[kMaxSlots * 4], emission[kMaxSlots * 3];
  for (const DrawItem& item : scene.items) {
    const GpuMesh& mesh = meshes.Get(*item.mesh);
    for (int i = 0; i < kMaxSlots; ++i) {
      const engine::Color a = item.albedo[static_cast<std::size_t>(i)], e = item.emission[static_cast<std::size_t>(i)];
      albedo[i * 4] = a.r, albedo[i * 4 + 1] = a.g, albedo[i * 4 + 2] = a.b, albedo[i * 4 + 3] = a.a;
      emission[i * 3] = e.r * kEmissionScale, emission[i * 3 + 1] = e.g * kEmissionScale,
                   emission[i * 3 + 2] = e.b * kEmissionScale;
    }
    glUniform4fv(lit.albedo, kMaxSlots, albedo);
    glUniform3fv(lit.emission, kMaxSlots, emission);
    glUniformMatrix4fv(lit.model, 1, GL_FALSE, item.model.m.data());
    glUniformMatrix3fv(lit.normalMatrix, 1, GL_FALSE, item.normalMatrix.data());
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

void WorldPass::DrawIds(const FrameScene& scene, GpuMeshes& meshes, int width, int height) {
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glClearColor(0, 0, 0, 0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glUseProgram(ids_.id());
  const Mat4 viewProjection = ViewProjection(scene, width, height);
  glUniformMatrix4fv(idViewProjection_, 1, GL_FALSE, viewProjection.m.data());
  std::uint32_t id = 0;
  for (const DrawItem& item : scene.items) {
    ++id;
    const GpuMesh& mesh = meshes.Get(*item.mesh);
    glUniform4f(idColor_, static_cast<float>(id & 0xff) / 255.0f, static_cast<float>((id >> 8) & 0xff) / 255.0f,
                static_cast<float>((id >> 16) & 0xff) / 255.0f, 1);
    glUniformMatrix4fv(idModel_, 1, GL_FALSE, item.model.m.data());
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace app::window
