/*
 * Checks the engine's transforms, activation callbacks, renderer bounds, layer masks and
 * quaternions against values worked out by hand. The fixture builds one engine with a shifted,
 * turned and scaled object beside a plain one, and its tests link these or add objects below them.
 * Activation tests attach logging components that write callback names into a shared step list,
 * which Take empties before the next comparison. Tests outside the fixture make their own engine
 * where they need one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/renderer.h"
#include "platform/engine/call_log.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using enginetest::AddLogged;
using enginetest::Steps;
using enginetest::Take;

::testing::AssertionResult Near(Vector3 got, Vector3 want) {
  // The tolerance is absolute and per component, because rotations go through floating-point sines
  // and leave tiny remainders instead of exact zeros. A NaN fails too, since comparing it with eps
  // is false.
  const float eps = 1e-4f;
  if (std::abs(got.x - want.x) < eps && std::abs(got.y - want.y) < eps && std::abs(got.z - want.z) < eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") != (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
}

class TransformTest : public ::testing::Test {
 protected:
  // The parent maps a local point by scaling it by 2, turning it 90 degrees about Y, then adding
  // 10 on x. Local (0, 0, 1) thus becomes (0, 0, 2), (2, 0, 0) and finally (12, 0, 0).
  TransformTest() {
    parent.transform().localPosition = {10, 0, 0};
    parent.transform().localRotation = Quaternion::Euler(0, 90, 0);
    parent.transform().localScale = {2, 2, 2};
    child.transform().localPosition = {1, 2, 3};
  }
  Steps log;  // outlives the engine, whose shutdown still logs
  Engine e;
  // These references are bound by calls on e, and members initialise in declaration order, so both
  // must stay below it. The constructor body runs afterwards and can use them.
  GameObject& parent = e.CreateObject("parent");
  GameObject& child = e.CreateObject("child");
};

TEST_F(TransformTest, EulerAndComposition) {
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), {0, -1, 0}));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::Right(), {0, 1, 0}));
  // Roll first, then pitch, then yaw.
  EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 0) * Vector3::Up(), {1, 0, 0}));

  GameObject& inner = e.CreateObject("inner", &parent.transform());
  inner.transform().localRotation = Quaternion::Euler(0, 90, 0);
  inner.transform().localPosition = {0, 0, 1};
  inner.transform().localScale = {1, 3, 1};
  EXPECT_TRUE(Near(inner.transform().position(), {12, 0, 0}));
  EXPECT_TRUE(Near(inner.transform().forward(), {0, 0, -1}));
  EXPECT_TRUE(Near(inner.transform().right(), {-1, 0, 0}));
  EXPECT_TRUE(Near(inner.transform().lossyScale(), {2, 6, 2}));
  EXPECT_TRUE(Near(inner.transform().TransformPoint({0, 1, 0}), {12, 6, 0}));
  EXPECT_TRUE(Near(inner.transform().InverseTransformPoint({12, 6, 0}), {0, 1, 0}));

  // The setters take world values, so they must work back through the parent's offset, turn and
  // scale to find the local ones.
  inner.transform().SetPosition({0, 0, 0});
  EXPECT_TRUE(Near(inner.transform().position(), {0, 0, 0}));
  inner.transform().SetRotation(Quaternion::Identity());
  EXPECT_TRUE(Near(inner.transform().forward(), {0, 0, 1}));
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
  struct Case {
    bool worldPositionStays;
    Vector3 local, world, forward, lossyScale;
  };
  // World stays: (1, 2, 3) minus the offset is (-9, 2, 3), turned back (-3, 2, -9), halved (-1.5,
  // 1, -4.5). Local stays: (1, 2, 3) doubles to (2, 4, 6), turns to (6, 4, -2) and shifts to (16,
  // 4, -2).
  const std::vector<Case> cases = {
      {true, {-1.5f, 1, -4.5f}, {1, 2, 3}, {0, 0, 1}, {1, 1, 1}},
      {false, {1, 2, 3}, {16, 4, -2}, {1, 0, 0}, {2, 2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.worldPositionStays ? "world stays" : "local stays");
    Engine local;
    GameObject& p = local.CreateObject("p");
    p.transform().localPosition = {10, 0, 0};
    p.transform().localRotation = Quaternion::Euler(0, 90, 0);
    p.transform().localScale = {2, 2, 2};
    GameObject& o = local.CreateObject("o");
    o.transform().localPosition = {1, 2, 3};
    o.transform().SetParent(&p.transform(), c.worldPositionStays);
    EXPECT_EQ(o.transform().parent(), &p.transform());
    EXPECT_TRUE(Near(o.transform().localPosition, c.local));
    EXPECT_TRUE(Near(o.transform().position(), c.world));
    EXPECT_TRUE(Near(o.transform().forward(), c.forward));
    EXPECT_TRUE(Near(o.transform().lossyScale(), c.lossyScale));
    // Back to the root keeping the world values.
    o.transform().SetParent(nullptr, true);
    EXPECT_EQ(p.transform().childCount(), 0);
    EXPECT_TRUE(Near(o.transform().position(), c.world));
    EXPECT_TRUE(Near(o.transform().lossyScale(), c.lossyScale));
  }
}

TEST_F(TransformTest, ParentingUnderItselfOrItsOwnChildIsRefused) {
  child.transform().SetParent(&parent.transform());
  GameObject& grandchild = e.CreateObject("grandchild", &child.transform());
  engine::LogCapture cap;
  parent.transform().SetParent(&grandchild.transform());
  parent.transform().SetParent(&parent.transform());
  EXPECT_EQ(parent.transform().parent(), nullptr);
  EXPECT_EQ(grandchild.transform().childCount(), 0);
  EXPECT_EQ(cap.Texts(), (std::vector<std::string>{"cannot parent parent under its own child grandchild",
                                                   "cannot parent parent under its own child parent"}));
  EXPECT_EQ(&grandchild.transform().root(), &parent.transform());
}

// Sorts its own copy, so that a comparison does not depend on the order in which the objects of a
// hierarchy get their callbacks.
std::vector<std::string> Sorted(Steps s) {
  std::sort(s.begin(), s.end());
  return s;
}

TEST_F(TransformTest, ActiveInHierarchyFollowsParents) {
  child.transform().SetParent(&parent.transform());
  GameObject& grandchild = e.CreateObject("grandchild", &child.transform());
  AddLogged(parent, log, "p");
  AddLogged(child, log, "c");
  AddLogged(grandchild, log, "g");
  Take(log);

  parent.SetActive(false);
  EXPECT_FALSE(grandchild.activeInHierarchy());
  // activeSelf is the object's own switch, which a parent leaves alone; activeInHierarchy also
  // needs every ancestor to be on.
  EXPECT_TRUE(grandchild.activeSelf());
  EXPECT_EQ(Sorted(Take(log)), (Steps{"c.OnDisable", "g.OnDisable", "p.OnDisable"}));
  parent.SetActive(true);
  EXPECT_EQ(Sorted(Take(log)), (Steps{"c.OnEnable", "g.OnEnable", "p.OnEnable"}));

  // A child switched off by itself stays off while its parent toggles.
  child.SetActive(false);
  EXPECT_EQ(Sorted(Take(log)), (Steps{"c.OnDisable", "g.OnDisable"}));
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(Take(log), (Steps{"p.OnDisable", "p.OnEnable"}));
  EXPECT_FALSE(grandchild.activeInHierarchy());

  // Moving under an inactive parent disables; moving out enables.
  child.SetActive(true);
  Take(log);
  GameObject& off = e.CreateObject("off");
  off.SetActive(false);
  grandchild.transform().SetParent(&off.transform());
  EXPECT_EQ(Take(log), (Steps{"g.OnDisable"}));
  grandchild.transform().SetParent(nullptr);
  EXPECT_EQ(Take(log), (Steps{"g.OnEnable"}));
}

TEST_F(TransformTest, ObjectActivatedInsideABuildWakesWhenTheBuildEnds) {
  GameObject& sleeper = e.CreateObject("sleeper");
  sleeper.SetActive(false);
  // Adding a component to an inactive object holds back Awake as well as OnEnable until the object
  // is activated.
  AddLogged(sleeper, log, "s");
  EXPECT_TRUE(log.empty());
  {
    // While the scope lives, the callbacks are held back; its destructor at the closing brace lets
    // Awake and then OnEnable run.
    Engine::BuildScope scope(e);
    sleeper.SetActive(true);
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(Take(log), (Steps{"s.Awake", "s.OnEnable"}));
}

// A handler that builds children while its object goes away must not leave them with a freed parent.
class SpawnsOnDisable : public engine::Behaviour<SpawnsOnDisable> {
 public:
  void OnDisable() override {
    // OnDisable also runs when an object is merely switched off; this limits the spawning to
    // destruction.
    if (!gameObject().IsPendingDestroy()) return;
    engine().CreateObject("orphan", &transform());
    gameObject().AddComponent<enginetest::Logged>();
  }
};

TEST_F(TransformTest, ChildrenMadeWhileBeingDestroyedAreNotLeftDangling) {
  parent.AddComponent<SpawnsOnDisable>();
  e.Destroy(parent);
  e.Tick(0.1f);
  GameObject* orphan = e.FindAny("orphan");
  // Both outcomes are accepted: the orphan may be gone with its parent, or live on as an active
  // root object. A link to the destroyed parent is ruled out.
  if (orphan) {
    EXPECT_EQ(orphan->transform().parent(), nullptr);
    EXPECT_TRUE(orphan->activeInHierarchy());
  }
  e.Tick(0.1f);
}

struct BoundsCase {
  const char* name;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
  engine::Bounds local;
  Vector3 center, extents;
};

TEST(RendererTest, WorldBoundsFollowTheTransform) {
  // A box with half sides of 0.5 turned by 45 degrees reaches 0.5 * cos 45 + 0.5 * sin 45 =
  // sqrt(0.5), about 0.707, along x and z.
  const float d = std::sqrt(0.5f);
  const std::vector<BoundsCase> cases = {
      {"identity", {1, 2, 3}, {}, {1, 1, 1}, {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {1, 2, 3}, {0.5f, 0.5f, 0.5f}},
      {"rotated 45 about up",
       {0, 0, 0},
       Quaternion::Euler(0, 45, 0),
       {1, 1, 1},
       {{0, 0, 0}, {0.5f, 0.5f, 0.5f}},
       {0, 0, 0},
       {d, 0.5f, d}},
      {"scaled", {0, 0, 0}, {}, {2, 1, 3}, {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {0, 0, 0}, {1, 0.5f, 1.5f}},
      {"offset bounds turned", {0, 0, 0}, Quaternion::Euler(0, 90, 0), {1, 1, 1}, {{1, 0, 0}, {0.5f, 1, 2}},
       {0, 0, -1}, {2, 1, 0.5f}},
      {"negative scale", {0, 0, 0}, {}, {-1, 1, 1}, {{1, 0, 0}, {0.5f, 0.5f, 0.5f}}, {-1, 0, 0},
       {0.5f, 0.5f, 0.5f}},
  };
  // World boxes stay aligned to the axes, so the 90 degree turn swaps the x and z extents, (0.5,
  // 1, 2) to (2, 1, 0.5). A negative scale mirrors the centre, but the extents must stay positive.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    GameObject& o = e.CreateObject("o");
    o.transform().localPosition = c.position;
    o.transform().localRotation = c.rotation;
    o.transform().localScale = c.scale;
    auto& r = o.AddComponent<engine::Renderer>();
    r.localBounds = c.local;
    EXPECT_TRUE(Near(r.bounds().center, c.center));
    EXPECT_TRUE(Near(r.bounds().extents, c.extents));
  }
}

TEST(RendererTest, BoundsOfAChildComposeWithItsParent) {
  Engine e;
  GameObject& p = e.CreateObject("p");
  p.transform().localScale = {2, 2, 2};
  p.transform().localRotation = Quaternion::Euler(0, 0, 90);
  p.transform().localPosition = {0, 5, 0};
  GameObject& o = e.CreateObject("o", &p.transform());
  o.transform().localPosition = {1, 0, 0};
  auto& r = o.AddComponent<engine::Renderer>();
  r.localBounds = {{0, 0, 0}, {1, 0.5f, 0.5f}};
  // Local (1, 0, 0) doubles to (2, 0, 0), turns about Z to (0, 2, 0) and shifts to (0, 7, 0). The
  // extents double to (2, 1, 1), and the turn swaps x and y.
  EXPECT_TRUE(Near(r.bounds().center, {0, 7, 0}));
  EXPECT_TRUE(Near(r.bounds().extents, {1, 2, 1}));
}

TEST(LayerMaskTest, MembershipAndNames) {
  // Layers outside 0 to 31 are dropped. Shifting a 32-bit value by 32 or by -1 is undefined in
  // C++, so such numbers must not reach a shift, here or in Contains.
  engine::LayerMask m = engine::LayerMask::Of({0, 5, 31, 32, -1});
  EXPECT_EQ(m.value, (1u << 0) | (1u << 5) | (1u << 31));
  for (int layer : {0, 5, 31}) EXPECT_TRUE(m.Contains(layer)) << layer;
  for (int layer : {1, 4, 30, 32, -1, 1000}) EXPECT_FALSE(m.Contains(layer)) << layer;
  EXPECT_EQ(engine::LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(engine::LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(engine::LayerMask::NameToLayer("NoSuchLayer"), -1);
  EXPECT_EQ(engine::LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(engine::LayerMask::LayerToName(5), "UI");
  EXPECT_EQ(engine::LayerMask::LayerToName(3), "");
  EXPECT_EQ(engine::LayerMask::LayerToName(32), "");
  EXPECT_EQ(engine::LayerMask::LayerToName(-1), "");
}

}  // namespace

namespace {

TEST(LayerMaskTest, AsphaltIsANamedLayerAndGetMaskGivesItsSingleBit) {
  EXPECT_EQ(engine::LayerMask::NameToLayer("Asphalt"), 13);
  EXPECT_EQ(engine::LayerMask::GetMask({"Asphalt"}).value, 1u << 13);
  EXPECT_EQ(engine::LayerMask::GetMask({"Asphalt", "Road", "NoSuchLayer"}).value, (1u << 13) | (1u << 9));
}

TEST(RendererTest, SharedMaterialsAreOneMaterialForEveryRendererAndCopyThatHoldsThem) {
  Engine e;
  GameObject& car = e.CreatePrefab("car");
  auto& lights = car.AddComponent<engine::Renderer>();
  engine::Material& lamp = lights.MakeMaterial("lamp");
  GameObject& other = e.CreateObject("other");
  other.AddComponent<engine::Renderer>().sharedMaterials = lights.sharedMaterials;
  GameObject& copy = e.Instantiate(car);
  // The colour is set after the list was assigned and the prefab instantiated, so a material
  // cloned at either step would miss it.
  lamp.SetColor("_EmissionColor", {5, 0, 0, 5});
  EXPECT_EQ(other.GetComponent<engine::Renderer>()->sharedMaterial()->GetColor("_EmissionColor"), (engine::Color{5, 0, 0, 5}));
  EXPECT_EQ(copy.GetComponent<engine::Renderer>()->sharedMaterial(), &lamp);
  EXPECT_EQ(e.CreateObject("bare").AddComponent<engine::Renderer>().sharedMaterial(), nullptr);
}

TEST(QuaternionTest, LookRotationTurnsForwardOntoTheDirection) {
  // Straight up and almost straight down are the hard directions: a cross product with the world
  // up axis is zero or nearly zero there.
  const engine::Vector3 directions[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {3, 4, 5}, {0, 1, 0}, {0, -2, 0.001f}};
  for (engine::Vector3 d : directions) {
    engine::Quaternion q = Quaternion::LookRotation(d);
    engine::Vector3 f = q * engine::Vector3::Forward();
    engine::Vector3 want = d / d.Magnitude();
    EXPECT_NEAR(f.x, want.x, 1e-4f);
    EXPECT_NEAR(f.y, want.y, 1e-4f);
    EXPECT_NEAR(f.z, want.z, 1e-4f);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-4f);
  }
  // A zero vector has no direction and cannot be normalised, so the result is no rotation.
  EXPECT_EQ(Quaternion::LookRotation({0, 0, 0}), Quaternion::Identity());
}

}  // namespace
