/*
 * Awake measures the templates and builds the row of copies from those lengths; Update then
 * creates nothing, it only shifts existing copies and steers the reflection probe. Both stages
 * share roads, roadLength and the cursor index, which steps through the templates in time with the
 * copies. Every template has to be measured before CreateRoads runs, because placement and the
 * total length both read roadLength. The player reference arrives separately through the spawn
 * event and plays no part in moving the road.
 */
#include "highway/road_pooling.h"

#include <sstream>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/racing/lightmap_aligner.h"
#include "platform/tween/ease.h"
#include "platform/tween/widget_tweens.h"

namespace {

// The log's number form: shortest text that reads back the same float (2000, 100.5).
std::string Number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

engine::GameObject* RoadPooling::MainCamera() const {
  engine::Camera* main = engine::Camera::Main(engine());
  return main ? &main->gameObject() : nullptr;
}

void RoadPooling::Awake() {
  reference = MainCamera();
  roadLength.assign(roadObjects.size(), 0.0f);
  for (std::size_t i = 0; i < roadObjects.size(); ++i) {
    roadLength[i] = GetRoadLength(static_cast<int>(i));
    engine::Log::Info("road length: " + Number(roadLength[i]));
  }
  CreateRoads();
  cameraTransform = MainCamera();
}

void RoadPooling::OnEnable() {
  KeepWhileEnabled(racing::PlayerVehicleHandler::onPlayerSpawned.Connect(
      engine::Delegate<void(racing::PlayerVehicleHandler*)>::Bind<&RoadPooling::OnPlayerSpawned>(this)));
}

float RoadPooling::GetRoadLength(int roadIndex) {
  if (roadIndex < 0 || roadIndex >= static_cast<int>(roadObjects.size())) return 0;
  engine::GameObject* road = roadObjects[static_cast<std::size_t>(roadIndex)].roadObject.Get();
  if (!road) {
    engine::Log::Error("road template " + std::to_string(roadIndex) + " is missing; its length is 0");
    return 0;
  }
  engine::Engine& e = engine();
  engine::GameObject& probe = e.Instantiate(*road);
  // Bounds are in world space, so the copy is unrotated first: only then does their z size run
  // along the template's own length.
  probe.transform().SetPositionAndRotation({0, 0, 0}, engine::Quaternion::Identity());
  const std::vector<engine::Renderer*> renderers = probe.GetComponentsInChildren<engine::Renderer>();
  float depth = 0;
  if (renderers.empty()) {
    engine::Log::Error("road template \"" + road->name() + "\" has no renderer; its length is 0");
  } else {
    engine::Bounds bounds = renderers.front()->bounds();
    for (engine::Renderer* r : renderers) {
      if (&r->gameObject() == &probe) continue;
      const int layer = r->gameObject().layer;
      // The range test comes first because shifting by a negative count or by 32 and more is
      // undefined. A mask with several layers set matches no renderer, which leaves the first
      // renderer's bounds in use.
      if (layer < 0 || layer > 31 || asphaltLayer.value != (1u << layer)) continue;
      bounds = r->bounds();
    }
    depth = bounds.Size().z;
  }
  e.Destroy(probe);
  return depth;
}

void RoadPooling::CreateRoads() {
  engine::Engine& e = engine();
  engine::GameObject& allRoads = e.CreateObject("All Roads");
  const int templates = static_cast<int>(roadObjects.size());
  const int repetitions = roadAmountInPool < 0 ? 0 : roadAmountInPool;
  roads.reserve(static_cast<std::size_t>(repetitions * templates));
  racing::LightmapAligner* aligner = racing::LightmapAligner::Instance();
  for (int r = 0; r < repetitions; ++r) {
    for (int i = 0; i < templates; ++i) {
      engine::GameObject* road = roadObjects[static_cast<std::size_t>(i)].roadObject.Get();
      if (!road) continue;
      engine::GameObject& copy = e.Instantiate(*road);
      // Copies are moved by the placement loop below and again when recycled, so they are
      // non-static even if the template is static.
      copy.isStatic = false;
      roads.emplace_back(&copy);
      if (aligner) aligner->AlignLightmaps(*road, copy);
      copy.transform().SetParent(&allRoads.transform(), true);
      fullChunkLength += roadLength[static_cast<std::size_t>(i)];
    }
  }
  engine::Log::Info("Full road size: " + Number(fullChunkLength));
  if (engine::ReflectionProbe* probe = reflectionProbe.Get())
    probe->size = {probe->size.x, probe->size.y, fullChunkLength + refLengthSizeOffset};

  // Each copy starts where the one before it ends, so the step is the previous template's length,
  // wrapping to the last template when index is 0. With lengths 100 and 50 and the first copy at z
  // 0, the next ones land at 100, 150 and 250. The first copy keeps its own position.
  for (std::size_t k = 0; k < roads.size(); ++k) {
    if (k > 0 && templates > 0) {
      const int previous = index - 1 < 0 ? templates - 1 : index - 1;
      engine::Transform& t = roads[k]->transform();
      const float z = roads[k - 1]->transform().position().z + roadLength[static_cast<std::size_t>(previous)];
      t.SetPosition({0, t.position().y, z});
    }
    if (templates > 0 && ++index >= templates) index = 0;
  }
  for (const RoadObjects& road : roadObjects)
    if (road.roadObject && road.roadObject->activeSelf()) road.roadObject->SetActive(false);
  // AnimateRoads pairs roads[0] with roadLength[index], so its first pass has to begin at 0.
  index = 0;
}

void RoadPooling::Update() {
  if (animateNow) AnimateRoads();
}

void RoadPooling::AnimateRoads() {
  // With no live copy these start values cancel out to a middle of 0, and the probe's target
  // becomes refLengthOffset alone.
  float lowest = 99999;
  float highest = -99999;
  const int templates = static_cast<int>(roadLength.size());
  const float copies = static_cast<float>(roads.size());
  const engine::GameObject* camera = reference.Get();
  const float cameraZ = camera ? camera->transform().position().z : 0;
  for (const engine::Ref<engine::GameObject>& road : roads) {
    engine::GameObject* copy = road.Get();
    if (copy && templates > 0) {
      engine::Transform& t = copy->transform();
      const float length = roadLength[static_cast<std::size_t>(index)];
      engine::Vector3 p = t.position();
      // With ten copies of length 100 at z 0 to 900, a camera at 201 sends the copy at 0 to 1000,
      // right after the last one; at exactly 200 it stays.
      if (camera && cameraZ > p.z + 2 * length) {
        p = {0, p.y, p.z + length * copies};
        t.SetPosition(p);
      }
      // Measured after a possible jump, so the span already includes this frame's move.
      if (p.z < lowest) lowest = p.z;
      if (p.z > highest) highest = p.z;
    }
    // Advances for a destroyed copy too, otherwise later copies would be paired with the wrong
    // length.
    if (templates > 0 && ++index >= templates) index = 0;
  }
  engine::ReflectionProbe* probe = reflectionProbe.Get();
  if (!probe) return;
  engine::Transform& t = probe->transform();
  const engine::Vector3 at = t.position();
  // Copies at 0 to 900 with an offset of 10 give 460; once the first has jumped to 1000 the target
  // is 560.
  const engine::Vector3 target{at.x, at.y, lowest + (highest - lowest) * 0.5f + refLengthOffset};
  if (target.z == at.z || (probeMoveZ_ == target.z && probeMove_.IsActive())) return;
  probeMove_ = tween::Move(t, target, kProbeMoveSeconds).SetEase(tween::Ease::Linear());
  probeMoveZ_ = target.z;
}

void RoadPooling::VisitRefs(engine::RefVisitor& v) {
  for (RoadObjects& r : roadObjects) v(r.roadObject);
  for (auto& r : roads) v(r);
  v(reference);
  v(reflectionProbe);
  v(cameraTransform);
  v(player);
}
