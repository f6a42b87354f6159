/*
 * Turns the engine's object tree into a flat list of what to draw and light. CollectFrameScene
 * first resets the lists and writes defaults, then a Collector walks the roots depth first,
 * multiplying local transforms into world matrices and overwriting those defaults with what it
 * finds. The camera pose must be set before the walk, because the choice of spot light measures
 * distances from it. Sorting and trimming come last, once the lists are complete. Draw items hold
 * pointers into the engine's objects, so a collected scene is usable only while those objects
 * live.
 */
#include "app/window/frame_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/light.h"
#include "platform/engine/renderer.h"

namespace app::window {

namespace {

using engine::Vector3;

// A zero vector comes back unchanged, so a light whose matrix collapses its forward axis yields
// zeros instead of NaNs.
Vector3 Normalized(Vector3 v) {
  const float m = v.Magnitude();
  return m > 0 ? v / m : v;
}

// Keeps normals perpendicular to surfaces under uneven scale: a scale of (2, 1, 1) has determinant
// 2 and gives the diagonal (0.5, 1, 1). A matrix flattened to determinant 0 has no inverse and
// gives all zeros instead of infinities.
std::array<float, 9> NormalMatrix(const Mat4& m) {
  const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
  const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
  const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  const float s = det != 0 ? 1 / det : 0;
  // inverse(M)^T = cofactor(M) / det; column-major: column j holds row j of the cofactor matrix.
  return {(e * i - f * h) * s, (c * h - b * i) * s, (b * f - c * e) * s,
          (f * g - d * i) * s, (a * i - c * g) * s, (c * d - a * f) * s,
          (d * h - e * g) * s, (b * g - a * h) * s, (a * e - b * d) * s};
}

// Draw items point at a shared_ptr rather than own one, so "no mesh" needs a null pointer that
// outlives the scene. GpuMeshes::Get answers it with the unit box.
const std::shared_ptr<const engine::Mesh> kNoMesh;

// The state of one walk. The two flags let the first sun and the first settings win, and
// spotDistance belongs to the spot light kept so far.
struct Collector {
  const engine::Engine& e;
  NamedMeshLookup lookup;
  FrameScene& scene;
  bool haveSun = false;
  bool haveSettings = false;
  float spotDistance = 0;
  std::vector<PointLight>& points;

  void Light(const engine::Light& light, const Mat4& world) {
    // The light's place is the image of the origin, and its direction that of the local z axis.
    // Subtracting the position removes the translation, and normalizing removes the scale.
    const Vector3 at = world.TransformPoint({0, 0, 0});
    const Vector3 forward = Normalized(world.TransformPoint({0, 0, 1}) - at);
    const engine::Color c = light.color * light.intensity;
    switch (light.type) {
      case engine::LightType::Directional:
        if (haveSun) return;
        haveSun = true;
        // A light shines along its forward axis, while the scene stores the direction towards the
        // sun, hence the sign.
        scene.sunDirection = forward * -1.0f;
        scene.sunColor = c;
        return;
      case engine::LightType::Point:
        points.push_back({at, std::max(light.range, 0.01f), c});
        return;
      case engine::LightType::Spot: {
        const float distance = (at - scene.camera.position).Magnitude();
        // On equal distances the light met first stays. spotDistance means nothing until hasSpot
        // is set, so the flag is tested first.
        if (scene.hasSpot && distance >= spotDistance) return;
        scene.hasSpot = true;
        spotDistance = distance;
        // spotAngle is the full cone in degrees. At 60 the half angle is 30°, so cosOuter is about
        // 0.866, and the inner cone at 80% of it, 24°, gives about 0.914. The clamp holds the half
        // angle within 0.5° to 89.5°, where the cosine stays positive.
        const float half = std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f;
        scene.spot = {at, forward, std::max(light.range, 0.01f), std::cos(half), std::cos(half * 0.8f), c};
        return;
      }
    }
  }

  void Renderer(const engine::GameObject& o, const engine::Renderer& r, const Mat4& world) {
    DrawItem& item = scene.items.emplace_back();
    item.object = &o;
    if (r.geometry) {
      item.mesh = &r.geometry;
      item.model = world;
    } else {
      // An empty name, an absent lookup function and a name the lookup does not know all end at
      // the box.
      const std::shared_ptr<const engine::Mesh>* named = r.mesh.empty() || !lookup ? nullptr : lookup(r.mesh);
      item.mesh = named ? named : &kNoMesh;
      // Unit shapes span -1..1, so scaling by the half sizes fills the bounds: centre (0, 1, 0)
      // with extents (2, 1, 1) covers x from -2 to 2 and y from 0 to 2 before the world matrix
      // applies.
      item.model = world * Mat4::TRS(r.localBounds.center, engine::Quaternion::Identity(), r.localBounds.extents);
    }
    item.normalMatrix = NormalMatrix(item.model);
    // localBounds is the geometry's box (or the unit shape's): its sphere, scaled as the world scales.
    item.centre = world.TransformPoint(r.localBounds.center);
    // The length of each matrix column is the scale along that local axis, and the largest one
    // counts: a scale of (1, 3, 1) multiplies the radius by 3.
    float scale = 0;
    for (int c = 0; c < 3; ++c)
      scale = std::max(scale, Vector3{world.at(0, c), world.at(1, c), world.at(2, c)}.Magnitude());
    item.radius = r.localBounds.extents.Magnitude() * scale;
    const std::size_t count = r.sharedMaterials.size();
    for (std::size_t slot = 0; slot < static_cast<std::size_t>(kMaxSlots); ++slot) {
      // The count is tested before count - 1 is formed, which would wrap round at zero. Every slot
      // gets a colour, even where the material pointer is null.
      const engine::Material* m = count == 0 ? nullptr : r.sharedMaterials[std::min(slot, count - 1)].get();
      item.albedo[slot] = m && m->HasProperty("_Color") ? m->GetColor("_Color") : engine::Color::White();
      item.emission[slot] =
          m && m->HasProperty("_EmissionColor") ? m->GetColor("_EmissionColor") : engine::Color::Black();
    }
  }

  // An inactive object hides its whole subtree, whereas a disabled component is skipped alone.
  void Visit(const engine::GameObject& o, const Mat4& parent) {
    if (!o.activeSelf()) return;
    const engine::Transform& t = o.transform();
    const Mat4 world = parent * Mat4::TRS(t.localPosition, t.localRotation, t.localScale);
    for (const auto& component : o.components()) {
      if (!component->enabled()) continue;
      if (const auto* r = dynamic_cast<const engine::Renderer*>(component.get())) {
        Renderer(o, *r, world);
      } else if (const auto* l = dynamic_cast<const engine::Light*>(component.get())) {
        Light(*l, world);
      } else if (const auto* s = dynamic_cast<const engine::RenderSettings*>(component.get()); s && !haveSettings) {
        haveSettings = true;
        scene.ambient = s->ambientLight;
        scene.skyTop = s->skyTop;
        scene.skyHorizon = s->skyHorizon;
        // Fog with an end at or before its start counts as off, so the distance between the two is
        // positive whenever fog is on.
        scene.fog = s->fog && s->fogEnd > s->fogStart;
        scene.fogStart = s->fogStart;
        scene.fogEnd = s->fogEnd;
      }
    }
    for (const engine::Transform* child : t.children()) Visit(child->gameObject(), world);
  }
};

}  // namespace

void CollectFrameScene(const engine::Engine& e, NamedMeshLookup lookup, FrameScene& scene) {
  scene.items.clear();
  scene.points.clear();
  // The old spot values are left in place, so readers must test hasSpot before using them.
  scene.hasSpot = false;
  scene.camera = MainCameraPose(e);
  const engine::Camera* camera = engine::Camera::Main(e);
  // The far plane stays at least twice as far as the near one, so the depth range cannot collapse
  // when a camera's values are too small.
  scene.farClip = camera ? std::max(camera->farClipPlane, scene.camera.nearClip * 2) : 1000;
  scene.ambient = {0.35f, 0.35f, 0.38f, 1};
  scene.skyTop = scene.skyHorizon = scene.camera.background;
  scene.fog = false;
  Collector collect{e, lookup, scene, false, false, 0, scene.points};
  e.ForEachRootObject([&](const engine::GameObject& root) { collect.Visit(root, Mat4{}); });
  if (!collect.haveSun) {
    scene.sunDirection = Normalized({0.4f, 1.0f, -0.6f});
    scene.sunColor = {0.65f, 0.65f, 0.65f, 1};
  }
  scene.nearToFar.clear();
  for (std::uint32_t i = 0; i < scene.items.size(); ++i) scene.nearToFar.push_back(i);
  const Vector3 eye = scene.camera.position;
  // Squared distance to the model's origin is enough for an order. It ignores the item's size,
  // which may cost some overdraw but does not change which surface passes the depth test.
  auto distance = [&](std::uint32_t i) {
    const Mat4& m = scene.items[i].model;
    const Vector3 d = Vector3{m.at(0, 3), m.at(1, 3), m.at(2, 3)} - eye;
    return Vector3::Dot(d, d);
  };
  std::sort(scene.nearToFar.begin(), scene.nearToFar.end(),
            [&](std::uint32_t a, std::uint32_t b) { return distance(a) < distance(b); });
  auto nearer = [eye](const PointLight& a, const PointLight& b) {
    return (a.position - eye).Magnitude() < (b.position - eye).Magnitude();
  };
  // Sorting has to precede the cut, so that the lights dropped beyond the limit are the farthest:
  // of 20, the 4 most distant go.
  std::sort(scene.points.begin(), scene.points.end(), nearer);
  if (scene.points.size() > static_cast<std::size_t>(kMaxPointLights))
    scene.points.resize(static_cast<std::size_t>(kMaxPointLights));
}

}  // namespace app::window
