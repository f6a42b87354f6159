#include "app/window/world_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "app/window/view_frustum.h"

namespace app::window {

namespace {

// The sun, the ambient light, the specular highlight, emission and fog are per vertex: the meshes
// are flat-shaded (one normal a face), so the sun's light is exact there and the rest varies
// slowly. Street lamps and headlights are per pixel, as their pools of light fall inside big faces;
// they are compiled in only for the program used when the scene has such lights (DYNAMIC_LIGHTS),
// so a day frame's pixels cost an interpolated colour and nothing more. Each draw gets only the
// lights that can reach it (kMaxLightsPerDraw nearest of those).
constexpr const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aSlot;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uAlbedo[8];
uniform vec3 uEmission[8];
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start); 0 for no fog
#ifdef DYNAMIC_LIGHTS
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAlbedo;
out vec3 vLit;
out float vFog;
#else
out vec3 vColour;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  int slot = int(aSlot);
  vec4 albedo = uAlbedo[slot];
  vec3 toEye = uCamera - world.xyz;
  float eyeDistance = length(toEye);
  vec3 h = normalize(uSunDirection + toEye / max(eyeDistance, 1e-4));
  vec3 specular = uSunColor * (0.25 * pow(max(dot(n, h), 0.0), 32.0));
  vec3 lit = albedo.rgb * (uAmbient + uSunColor * max(dot(n, uSunDirection), 0.0)) + specular + uEmission[slot];
  float fog = uFog.y > 0.0 ? clamp((eyeDistance - uFog.x) * uFog.y, 0.0, 1.0) : 0.0;
#ifdef DYNAMIC_LIGHTS
  vLit = lit;
  vFog = fog;
  vWorld = world.xyz;
  vNormal = n;
  vAlbedo = albedo.rgb;
#else
  vColour = mix(lit, uFogColor, fog);
#endif
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(
precision highp float;
out vec4 fragColor;
#ifndef DYNAMIC_LIGHTS
in vec3 vColour;
void main() { fragColor = vec4(vColour, 1.0); }
#elif POINTS == 0 && !SPOT
// What the light loop gives where no light reaches: vLit + vAlbedo × 0 is vLit.
in vec3 vLit;
in float vFog;
uniform vec3 uFogColor;
void main() { fragColor = vec4(mix(vLit, uFogColor, vFog), 1.0); }
#else
// POINTS lamps and, with SPOT, the beam: the program is picked by the draw's lights, so the loop has
// a constant count and the light arrays constant indices.
const int kMaxPoints = 4;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAlbedo;
in vec3 vLit;
in float vFog;
uniform vec3 uFogColor;
uniform vec4 uPointPosition[kMaxPoints];  // xyz, range
uniform vec3 uPointColor[kMaxPoints];
uniform vec4 uSpotPosition;   // xyz, range (0: no spot)
uniform vec4 uSpotDirection;  // xyz, cos of the outer half angle
uniform vec4 uSpotColor;      // rgb, cos of the inner half angle

float Fade(float distance, float range) {
  float f = clamp(1.0 - distance / range, 0.0, 1.0);
  return f * f;
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 light = vec3(0.0);
  for (int i = 0; i < POINTS; ++i) {
    vec3 d = uPointPosition[i].xyz - vWorld;
    float len = length(d);
    light += uPointColor[i] * (Fade(len, uPointPosition[i].w) * max(dot(n, d / max(len, 1e-4)), 0.0));
  }
#if SPOT
  if (uSpotPosition.w > 0.0) {
    vec3 d = uSpotPosition.xyz - vWorld;
    float len = length(d);
    vec3 l = d / max(len, 1e-4);
    float cone = smoothstep(uSpotDirection.w, uSpotColor.w, dot(-l, uSpotDirection.xyz));
    // A beam lights what it reaches at any angle: the road, met at a grazing angle, still shows.
    light += uSpotColor.rgb * (cone * Fade(len, uSpotPosition.w) * (0.3 + 0.7 * max(dot(n, l), 0.0)));
  }
#endif
  fragColor = vec4(mix(vLit + vAlbedo * light, uFogColor, vFog), 1.0);
}
#endif
)";

// lights: -1 for the sun alone, else the lamp program with lights / 2 point lights and, when odd,
// the beam (WorldPass::LampProgram).
std::string Source(const char* body, int lights) {
  std::string source = "#version 300 es\n";
  if (lights >= 0)
    source += "#define DYNAMIC_LIGHTS\n#define POINTS " + std::to_string(lights / 2) + "\n#define SPOT " +
              std::to_string(lights % 2) + "\n";
  return source + body;
}

std::string ProgramName(int lights) {
  if (lights < 0) return "world";
  return "world (" + std::to_string(lights / 2) + " lamps" + (lights % 2 ? " and headlights)" : ")");
}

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

// The lowest window row (from the bottom) with a pixel whose view direction d = forward + x right
// + y up (x, y in -1..1 across the window) has d.y > 0; 0 when that cannot be bounded (a camera
// rolled past the vertical). A row lies below it when forward.y + |right.y| + y up.y <= 0 for its
// highest pixel centre; two rows of margin keep rounding on the safe side.
int FirstSkyRow(engine::Vector3 forward, engine::Vector3 right, engine::Vector3 up, int height) {
  if (!(up.y > 1e-6f) || height <= 0) return 0;
  const float y = -(forward.y + std::fabs(right.y)) / up.y;  // d.y > 0 above this
  if (!std::isfinite(y)) return 0;
  const float row = std::floor((y + 1) * 0.5f * static_cast<float>(height)) - 2;
  return static_cast<int>(std::clamp(row, 0.0f, static_cast<float>(height)));
}

void Set3(GLint location, engine::Color c) { glUniform3f(location, c.r, c.g, c.b); }
void Set3(GLint location, engine::Vector3 v) { glUniform3f(location, v.x, v.y, v.z); }

}  // namespace

WorldPass::Program::Program(int lights)
    : program(ProgramName(lights), Source(kWorldVertex, lights), Source(kLitFragment, lights)) {
  const GLuint p = program.id();
  auto u = [p](const char* name) { return glGetUniformLocation(p, name); };
  viewProjection = u("uViewProjection");
  model = u("uModel");
  normalMatrix = u("uNormalMatrix");
  albedo = u("uAlbedo");
  emission = u("uEmission");
  sunDirection = u("uSunDirection");
  sunColor = u("uSunColor");
  ambient = u("uAmbient");
  camera = u("uCamera");
  fogColor = u("uFogColor");
  fog = u("uFog");
  pointPosition = u("uPointPosition");
  pointColor = u("uPointColor");
  spotPosition = u("uSpotPosition");
  spotDirection = u("uSpotDirection");
  spotColor = u("uSpotColor");
}

WorldPass::WorldPass()
    : plain_(-1),
      ids_("object ids", Source(kWorldVertex, -1), kIdFragment),
      sky_("sky", kFullScreenVertexShader, kSkyFragment) {
  idViewProjection_ = ids_.Uniform("uViewProjection");
  idModel_ = ids_.Uniform("uModel");
  idColor_ = ids_.Uniform("uColor");
  skyTop_ = sky_.Uniform("uTop");
  skyHorizon_ = sky_.Uniform("uHorizon");
  skyForward_ = sky_.Uniform("uForward");
  skyRight_ = sky_.Uniform("uRight");
  skyUp_ = sky_.Uniform("uUp");
  lamps_.reserve(kLampPrograms);
  for (int lights = 0; lights < kLampPrograms; ++lights) lamps_.emplace_back(lights);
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
  // Last, at the far plane, behind everything: only the pixels no surface covers are shaded.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_.id());
  Set3(skyTop_, scene.skyTop);
  Set3(skyHorizon_, scene.skyHorizon);
  Set3(skyForward_, c.forward);
  Set3(skyRight_, c.right * tanX);
  Set3(skyUp_, c.up * tanY);
  // Only rows with a pixel looking up can show anything but the horizon colour, which the clear
  // left: the rest of the screen is scissored away.
  const int firstRow = FirstSkyRow(c.forward, c.right * tanX, c.up * tanY, height);
  if (firstRow > 0) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, firstRow, width, std::max(height - firstRow, 0));
  }
  glBindVertexArray(emptyVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDisable(GL_SCISSOR_TEST);
}

void WorldPass::Draw(const FrameScene& scene, GpuMeshes& meshes, int width, int height) {
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // The horizon colour is what the sky gives every pixel looking level or down (DrawSky).
  glClearColor(scene.skyHorizon.r, scene.skyHorizon.g, scene.skyHorizon.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The world is left-handed (x right, y up, z forward): faces wound counter-clockwise by the
  // right-hand rule, seen from outside, land clockwise on the screen.
  glFrontFace(GL_CW);
  const bool dynamic = !scene.points.empty() || scene.hasSpot;
  const Mat4 viewProjection = ViewProjection(scene, width, height);
  const ViewFrustum frustum(scene.camera, scene.farClip,
                            height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1);
  const SpotLight& s = scene.spot;
  // A program's frame uniforms are set when a draw first binds it this frame.
  std::array<bool, kLampPrograms> lampsReady{};
  auto bind = [&](const Program& p) {
    glUseProgram(p.program.id());
    if (&p != &plain_) {
      const auto lamp = static_cast<std::size_t>(&p - lamps_.data());
      if (lampsReady[lamp]) return;
      lampsReady[lamp] = true;
    }
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    Set3(p.sunDirection, scene.sunDirection);
    Set3(p.sunColor, scene.sunColor);
    Set3(p.ambient, scene.ambient);
    Set3(p.camera, scene.camera.position);
    Set3(p.fogColor, scene.skyHorizon);
    glUniform2f(p.fog, scene.fog ? scene.fogStart : 0, scene.fog ? 1 / (scene.fogEnd - scene.fogStart) : 0);
    glUniform4f(p.spotDirection, s.direction.x, s.direction.y, s.direction.z, s.cosOuter);
    glUniform4f(p.spotColor, s.color.r, s.color.g, s.color.b, s.cosInner);
  };
  if (!dynamic) bind(plain_);
  const Program* bound = dynamic ? nullptr : &plain_;

  drawnItems_ = 0;
  float albedo[kMaxSlots * 4], emission[kMaxSlots * 3];
  float pointPosition[kMaxLightsPerDraw * 4], pointColor[kMaxLightsPerDraw * 3];
  for (std::uint32_t index : scene.nearToFar) {
    const DrawItem& item = scene.items[index];
    const GpuMesh& mesh = meshes.Get(*item.mesh);
    // Wholly outside the view: its vertices would all be clipped away.
    if (!frustum.MayShow(BoundingSphere(item.model, mesh.bounds))) continue;
    ++drawnItems_;
    int n = 0;
    bool spot = false;
    if (dynamic) {
      // The lights whose reach touches the item's sphere (scene.points is nearest the camera first).
      for (const PointLight& p : scene.points) {
        if (n == kMaxLightsPerDraw) break;
        if ((p.position - item.centre).Magnitude() >= p.range + item.radius) continue;
        float* at = pointPosition + n * 4;
        at[0] = p.position.x, at[1] = p.position.y, at[2] = p.position.z, at[3] = p.range;
        float* c = pointColor + n * 3;
        c[0] = p.color.r, c[1] = p.color.g, c[2] = p.color.b;
        ++n;
      }
      spot = scene.hasSpot && (s.position - item.centre).Magnitude() < s.range + item.radius;
    }
    const Program& program = dynamic ? lamps_[static_cast<std::size_t>(n * 2 + (spot ? 1 : 0))] : plain_;
    if (&program != bound) {
      bind(program);
      bound = &program;
    }
    for (int i = 0; i < kMaxSlots; ++i) {
      const engine::Color a = item.albedo[static_cast<std::size_t>(i)], e = item.emission[static_cast<std::size_t>(i)];
      albedo[i * 4] = a.r, albedo[i * 4 + 1] = a.g, albedo[i * 4 + 2] = a.b, albedo[i * 4 + 3] = a.a;
      emission[i * 3] = e.r * kEmissionScale, emission[i * 3 + 1] = e.g * kEmissionScale,
                   emission[i * 3 + 2] = e.b * kEmissionScale;
    }
    glUniform4fv(program.albedo, kMaxSlots, albedo);
    glUniform3fv(program.emission, kMaxSlots, emission);
    glUniformMatrix4fv(program.model, 1, GL_FALSE, item.model.m.data());
    glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, item.normalMatrix.data());
    if (n > 0) {
      glUniform4fv(program.pointPosition, n, pointPosition);
      glUniform3fv(program.pointColor, n, pointColor);
    }
    if (spot) glUniform4f(program.spotPosition, s.position.x, s.position.y, s.position.z, s.range);
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  DrawSky(scene, width, height);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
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
