/*
 * Runs RoadPooling in a small engine scene and checks how it measures road templates, lays out its
 * copies, moves them past the camera and slides the reflection probe after them. A test makes its
 * templates in the Road's own engine, hands them to Build, then moves the camera or the probe and
 * ticks. Results are read from the copies' positions, the measured lengths, the log and the number
 * of running tweens. Build must come before anything that uses the camera, probe or pooling
 * pointers, which are null until then.
 */
#include "highway/road_pooling.h"

#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/tween/tween_manager.h"

namespace {

using engine::Engine;
using engine::Vector3;
constexpr float kFrame = 1 / 60.f;
const int kAsphalt = engine::LayerMask::NameToLayer("Asphalt");

// The second triple holds half sizes: a depth of 100 gives centre 50 and half depth 50, so the
// renderer spans z 0 to 100 and measures 100. The layer is set on the whole object, not on the
// renderer.
engine::Renderer& AddRenderer(engine::GameObject& o, float depth, int layer) {
  o.layer = layer;
  auto& r = o.AddComponent<engine::Renderer>();
  r.localBounds = {{0, 0, depth / 2}, {13.5f, 0.1f, depth / 2}};
  return r;
}

// A road template: a root with a short kerb renderer and an asphalt child of the given depth.
engine::GameObject& Template(Engine& e, const char* name, Vector3 at, float asphaltDepth) {
  engine::GameObject& root = e.CreateObject(name);
  root.transform().localPosition = at;
  root.isStatic = true;
  // The kerb's 30 differs from the asphalt depths in use, so a measured length of 30 shows that
  // the kerb was picked. The lightmap index is there to be found again on the copies.
  AddRenderer(root, 30, 0).lightmapIndex = 4;
  AddRenderer(e.CreateObject("asphalt", &root.transform()), asphaltDepth, kAsphalt);
  return root;
}

struct Road {
  Engine e;
  engine::GameObject* camera = nullptr;
  engine::ReflectionProbe* probe = nullptr;
  RoadPooling* pooling = nullptr;

  // Builds a pool of the given templates as a scene builder would, then wakes it.
  void Build(std::vector<engine::GameObject*> templates, int amount = 10, bool withProbe = true,
             engine::LayerMask mask = engine::LayerMask::Of({kAsphalt})) {
    // The scope lasts until Build returns, so the pool wakes with its templates, amount, mask and
    // probe already set. Without it the fields below would be filled in too late for the waking
    // pool.
    engine::Engine::BuildScope scope(e);
    camera = &e.CreateObject("Main Camera");
    camera->AddComponent<engine::Camera>().isMainCamera = true;
    if (withProbe) {
      probe = &e.CreateObject("reflectionProbe").AddComponent<engine::ReflectionProbe>();
      probe->size = {40, 20, 10};
    }
    pooling = &e.CreateObject("RoadPooling").AddComponent<RoadPooling>();
    pooling->roadAmountInPool = amount;
    pooling->asphaltLayer = mask;
    for (auto* t : templates) pooling->roadObjects.push_back({t});
    pooling->reflectionProbe = probe;
  }
  // Follows the order of the pool's list, not the order along the road: a copy that jumps ahead
  // keeps its slot.
  std::vector<float> Zs() const {
    std::vector<float> out;
    for (const auto& r : pooling->roads) out.push_back(r->transform().position().z);
    return out;
  }
};

TEST(RoadPoolingTest, TwoTemplatesOfOneHundredMakeTwentyCopiesEndToEnd) {
  engine::LogCapture log;
  Road road;
  Road& r = road;
  engine::GameObject& a = Template(r.e, "RoadA", {5, 0.2f, 50}, 100);
  engine::GameObject& b = Template(r.e, "RoadB", {0, 0.2f, 150}, 100);
  r.Build({&a, &b});
  ASSERT_EQ(r.pooling->roads.size(), 20u);
  // The first copy sits at its template's z of 50 and each next one starts a road length further
  // on, so copy 19 is at 50 + 19 * 100 = 1950.
  for (std::size_t k = 0; k < 20; ++k) {
    const Vector3 p = r.pooling->roads[k]->transform().position();
    EXPECT_FLOAT_EQ(p.z, 50 + 100.0f * static_cast<float>(k)) << k;
    EXPECT_EQ(p.x, k == 0 ? 5.0f : 0.0f) << "only the first copy keeps its template's x";
    EXPECT_EQ(p.y, 0.2f);
    EXPECT_EQ(r.pooling->roads[k]->name(), k % 2 == 0 ? "RoadA (Clone)" : "RoadB (Clone)");
    EXPECT_FALSE(r.pooling->roads[k]->isStatic);
    EXPECT_EQ(r.pooling->roads[k]->transform().parent()->gameObject().name(), "All Roads");
  }
  EXPECT_EQ(r.pooling->roads[3]->GetComponent<engine::Renderer>()->lightmapIndex, 4) << "lightmaps aligned";
  // Ten rounds of two templates, 100 each: 10 * (100 + 100).
  EXPECT_EQ(r.pooling->fullChunkLength, 2000);
  EXPECT_EQ(r.pooling->roadLength, (std::vector<float>{100, 100}));
  EXPECT_EQ(log.Count("road length: 100"), 2u);
  EXPECT_TRUE(log.Contains("Full road size: 2000"));
  // Only the depth changes, to the full length of 2000 plus 10; the authored 40 and 20 stay.
  EXPECT_EQ(r.probe->size, (Vector3{40, 20, 2010}));
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
  EXPECT_EQ(r.pooling->index, 0);
  EXPECT_EQ(r.pooling->reference.Get(), r.camera);
  // The leftovers of measuring need a frame to disappear. The parent is compared because a name
  // alone would not tell a leftover from a pooled copy.
  r.e.Tick(kFrame);
  EXPECT_EQ(r.e.Find("RoadA (Clone)")->transform().parent()->gameObject().name(), "All Roads")
      << "the measuring copies are gone; only pooled copies remain";
}

TEST(RoadPoolingTest, ACopyLeapfrogsOnlyOnceTheCameraIsMoreThanTwoLengthsPastIt) {
  Road r;
  r.Build({&Template(r.e, "RoadA", {0, 0, 0}, 100), &Template(r.e, "RoadB", {0, 0, 100}, 100)});
  r.camera->transform().localPosition.z = 200;
  r.e.Tick(kFrame);
  // Two lengths of 100 are 200, and the camera is 200 past copy 0, so the comparison has to be
  // strict. Half a unit more sends the copy ahead by the full 2000, while copy 1 is only 100.5
  // behind and stays.
  EXPECT_EQ(r.Zs()[0], 0) << "at exactly two lengths it stays";
  r.camera->transform().localPosition.z = 200.5f;
  r.e.Tick(kFrame);
  EXPECT_EQ(r.Zs()[0], 2000);
  EXPECT_EQ(r.Zs()[1], 100);
  EXPECT_EQ(r.pooling->index, 0) << "every pass ends where it began";
}

TEST(RoadPoolingTest, NoCopiesForAPoolOfZeroOrBelowAndTheProbeHeadsForTheOffset) {
  // A negative amount has to behave as zero, with no copies, yet the template is still hidden.
  for (int amount : {0, -3}) {
    SCOPED_TRACE(amount);
    engine::LogCapture log;
    Road r;
    engine::GameObject& a = Template(r.e, "RoadA", {0, 0, 0}, 100);
    r.Build({&a}, amount);
    EXPECT_TRUE(r.pooling->roads.empty());
    EXPECT_EQ(r.pooling->fullChunkLength, 0);
    EXPECT_TRUE(log.Contains("Full road size: 0"));
    EXPECT_FALSE(a.activeSelf());
    // Starts the probe far from its target, so that a tween has to appear on the next frame.
    r.probe->transform().localPosition = {0, 0, 500};
    r.e.Tick(kFrame);
    EXPECT_EQ(tween::TweenManager::Of(r.e).ActiveCount(), 1u);
    // Twenty seconds of frames, long enough for the move to finish and leave the tween list.
    for (int i = 0; i < 60 * 20; ++i) r.e.Tick(kFrame);
    EXPECT_EQ(r.probe->transform().position().z, 10) << "midpoint 0 of the empty span, plus 10";
    EXPECT_EQ(tween::TweenManager::Of(r.e).ActiveCount(), 0u);
  }
}

TEST(RoadPoolingTest, NoProbeTweenWhenNothingMovesAndTheProbeSitsAtItsTarget) {
  Road r;
  r.Build({&Template(r.e, "RoadA", {0, 0, 0}, 100)}, 4);
  // Copies at 0..300: the middle is 150, the target 160.
  r.probe->transform().localPosition = {3, 4, 160};
  r.e.Tick(kFrame);
  EXPECT_EQ(tween::TweenManager::Of(r.e).ActiveCount(), 0u);
  // Copy 0 is 250 behind, more than 200, and jumps by 4 * 100. Copies at 100 to 400 have their
  // middle at 250, so the new target is 260.
  r.camera->transform().localPosition.z = 250;  // copy 0 jumps to 400: the span is 100..400
  r.e.Tick(kFrame);
  EXPECT_EQ(tween::TweenManager::Of(r.e).ActiveCount(), 1u);
  // The probe is away from its target throughout these frames. A pool that looked only at the
  // probe's position would add another tween on each of them.
  for (int i = 0; i < 60; ++i) r.e.Tick(kFrame);
  EXPECT_EQ(tween::TweenManager::Of(r.e).ActiveCount(), 1u) << "the move runs on; no new one for the same target";
  const float early = r.probe->transform().position().z;
  EXPECT_GT(early, 160);
  EXPECT_LT(early, 260);
  for (int i = 0; i < 60 * 20; ++i) r.e.Tick(kFrame);
  EXPECT_EQ(r.probe->transform().position().z, 260);
  // The tween drives z alone: the odd x given to the probe above is still there.
  EXPECT_EQ(r.probe->transform().position().x, 3);
  EXPECT_EQ(tween::TweenManager::Of(r.e).ActiveCount(), 0u);
}

TEST(RoadPoolingTest, ANewProbeTargetStartsANewMoveAndTheNewerMoveWins) {
  Road r;
  r.Build({&Template(r.e, "RoadA", {0, 0, 0}, 100)}, 4);
  r.probe->transform().localPosition = {3, 4, 160};
  r.camera->transform().localPosition.z = 250;  // copy 0 jumps to 400: target 260
  r.e.Tick(kFrame);
  for (int i = 0; i < 30; ++i) r.e.Tick(kFrame);
  // Copy 1, at 100, is now 250 behind and jumps by 400, while copy 2, at 200, is only 150 behind.
  // The middle of 200 and 500 is 350, plus 10.
  r.camera->transform().localPosition.z = 350;  // copy 1 jumps to 500: span 200..500, target 360
  r.e.Tick(kFrame);
  EXPECT_EQ(tween::TweenManager::Of(r.e).ActiveCount(), 2u) << "the earlier move is left to run";
  // Both moves write the same position while they overlap, so the end value shows which one has
  // the last word.
  for (int i = 0; i < 60 * 20; ++i) r.e.Tick(kFrame);
  EXPECT_EQ(r.probe->transform().position().z, 360);
}

TEST(RoadPoolingTest, AKilledProbeMoveIsStartedAgain) {
  Road r;
  r.Build({&Template(r.e, "RoadA", {0, 0, 0}, 100)}, 4);
  r.probe->transform().localPosition = {3, 4, 0};
  r.e.Tick(kFrame);
  // The target stays at 160 after the kill. A pool that only remembered its last target would take
  // the move as still under way and leave the probe stranded.
  EXPECT_EQ(tween::TweenManager::Of(r.e).KillTweensOf(r.probe->gameObject()), 1);
  r.e.Tick(kFrame);
  EXPECT_EQ(tween::TweenManager::Of(r.e).ActiveCount(), 1u);
}

TEST(RoadPoolingTest, WithoutAProbeTheRoadWorksTheSame) {
  Road r;
  r.Build({&Template(r.e, "RoadA", {0, 0, 0}, 100)}, 3, false);
  // Copy 0 is 201 behind, just over two lengths, and goes from 0 to 3 * 100 = 300. The list then
  // reads 300, 100, 200.
  r.camera->transform().localPosition.z = 201;
  r.e.Tick(kFrame);
  EXPECT_EQ(r.Zs(), (std::vector<float>{300, 100, 200}));
}

TEST(RoadPoolingTest, DisableAndEnableLeaveExactlyOneSpawnSubscription) {
  // The event is static and shared by the whole process, so the count is compared with what was
  // there before this Road.
  const std::size_t before = racing::PlayerVehicleHandler::onPlayerSpawned.SubscriberCount();
  Road r;
  r.Build({&Template(r.e, "RoadA", {0, 0, 0}, 100)}, 1);
  r.pooling->SetEnabled(false);
  r.pooling->SetEnabled(true);
  r.pooling->SetEnabled(false);
  r.pooling->SetEnabled(true);
  EXPECT_EQ(racing::PlayerVehicleHandler::onPlayerSpawned.SubscriberCount(), before + 1);
  EXPECT_EQ(r.pooling->roads.size(), 1u) << "enabling does not rebuild";
}

// Measures one template as RoadPooling does, through a pool of one.
float Measured(std::function<engine::GameObject&(Engine&)> make, engine::LayerMask mask) {
  // The caller passes a maker rather than an object because the template has to live in the engine
  // of this Road, which exists only from here on.
  Road r;
  engine::GameObject& t = make(r.e);
  r.Build({&t}, 1, false, mask);
  return r.pooling->roadLength[0];
}

TEST(RoadPoolingTest, OnlyAnExactSingleLayerMaskPicksTheAsphaltAndTheLastOneWins) {
  const int road = engine::LayerMask::NameToLayer("Road");
  auto twoAsphalts = [](Engine& e) -> engine::GameObject& {
    engine::GameObject& root = e.CreateObject("T");
    // The four depths 30, 100, 80 and 500 all differ, so the measured length alone tells which
    // renderer was used.
    AddRenderer(root, 30, kAsphalt);  // the root's own renderer never measures, whatever its layer
    AddRenderer(e.CreateObject("a", &root.transform()), 100, kAsphalt);
    AddRenderer(e.CreateObject("b", &root.transform()), 80, kAsphalt);
    engine::GameObject& hidden = e.CreateObject("hidden", &root.transform());
    AddRenderer(hidden, 500, kAsphalt);
    // The hidden child comes last on the asphalt layer; if inactive objects counted, the first
    // case would give 500 instead of 80.
    hidden.SetActive(false);
    return root;
  };
  struct Case {
    const char* name;
    engine::LayerMask mask;
    float length;
  };
  const Case cases[] = {
      {"the asphalt layer alone: the last active asphalt", engine::LayerMask::Of({kAsphalt}), 80},
      {"asphalt and another layer: no exact match, the first renderer", engine::LayerMask::Of({kAsphalt, road}), 30},
      {"another layer: the first renderer", engine::LayerMask::Of({road}), 30},
      {"nothing", engine::LayerMask{}, 30},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Measured(twoAsphalts, c.mask), c.length) << c.name;
}

TEST(RoadPoolingTest, ATemplateWithoutARendererMeasuresZeroAndIsNamedInAnError) {
  // Has to exist before Measured wakes the pool, since the error and the length are logged while
  // it builds.
  engine::LogCapture log;
  const float length = Measured([](Engine& e) -> engine::GameObject& { return e.CreateObject("BareRoad"); },
                                engine::LayerMask::Of({kAsphalt}));
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(log.Contains("road template \"BareRoad\" has no renderer; its length is 0"));
  EXPECT_TRUE(log.Contains("road length: 0"));
}

}  // namespace
