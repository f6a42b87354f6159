/*
 * Checks how a component type claims a single instance slot and what happens to a second claimant
 * under each duplicate policy. Components claim in Awake, which runs within AddComponent, so the
 * outcome can be read straight away. The slot follows the current engine and reads null when its
 * holder or the engine is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/singleton.h"

namespace {

using engine::DuplicatePolicy;
using engine::Engine;

// Each policy makes a separate type with a slot of its own, so First, Latest and Spared never
// compete with one another.
template <DuplicatePolicy Policy>
class Single : public engine::Behaviour<Single<Policy>> {
 public:
  using Slot = engine::SceneSingleton<Single, Policy>;
  static Single* Instance() { return Slot::Get(); }
  void Awake() override { claimed = Slot::Claim(*this); }
  bool claimed = false;
};
using First = Single<DuplicatePolicy::KeepFirst>;
using Latest = Single<DuplicatePolicy::ReplaceWithLatest>;
using Spared = Single<DuplicatePolicy::KeepFirstSpareRest>;

TEST(SceneSingletonTest, KeepFirstDestroysTheNewcomerWhileTheFirstLives) {
  Engine engine;
  auto& a = engine.CreateObject("a").AddComponent<First>();
  auto& b = engine.CreateObject("b").AddComponent<First>();
  EXPECT_TRUE(a.claimed);
  EXPECT_FALSE(b.claimed);
  EXPECT_EQ(First::Instance(), &a);
  EXPECT_TRUE(b.gameObject().IsPendingDestroy());
  // The loser is only marked until now; the tick removes it.
  engine.Tick(0.016f);
  EXPECT_EQ(engine.Find("b"), nullptr);
  EXPECT_EQ(First::Instance(), &a);
}

TEST(SceneSingletonTest, KeepFirstSpareRestLeavesTheNewcomerAliveButNotInstance) {
  Engine engine;
  auto& a = engine.CreateObject("a").AddComponent<Spared>();
  auto& b = engine.CreateObject("b").AddComponent<Spared>();
  EXPECT_TRUE(a.claimed);
  EXPECT_FALSE(b.claimed);
  engine.Tick(0.016f);
  EXPECT_EQ(Spared::Instance(), &a);
  EXPECT_EQ(engine.Find("b"), &b.gameObject());
}

TEST(SceneSingletonTest, ReplaceWithLatestHandsOverToTheNewcomer) {
  Engine engine;
  auto& a = engine.CreateObject("a").AddComponent<Latest>();
  auto& b = engine.CreateObject("b").AddComponent<Latest>();
  EXPECT_TRUE(a.claimed && b.claimed);
  EXPECT_EQ(Latest::Instance(), &b);
  // The replaced holder loses the slot but not its life.
  EXPECT_FALSE(a.gameObject().IsPendingDestroy());
}

TEST(SceneSingletonTest, AnInstanceDestroyedReadsAbsentAndTheNextOneTakesOver) {
  Engine engine;
  auto& a = engine.CreateObject("a").AddComponent<First>();
  engine.Destroy(a.gameObject());
  engine.Tick(0.016f);
  EXPECT_EQ(First::Instance(), nullptr);
  auto& b = engine.CreateObject("b").AddComponent<First>();
  EXPECT_TRUE(b.claimed);
  EXPECT_EQ(First::Instance(), &b);
}

TEST(SceneSingletonTest, EachEngineHasItsOwnInstance) {
  // Static lookup has to cope with no engine existing at all.
  EXPECT_EQ(First::Instance(), nullptr) << "no engine";
  auto outer = std::make_unique<Engine>();
  auto& a = outer->CreateObject("a").AddComponent<First>();
  {
    Engine inner;  // current while it lives
    EXPECT_EQ(First::Instance(), nullptr) << "a new engine starts with no instance";
    auto& b = inner.CreateObject("b").AddComponent<First>();
    EXPECT_TRUE(b.claimed) << "another engine's instance is no duplicate";
    EXPECT_EQ(First::Instance(), &b);
  }
  // When the inner engine ends, the outer one is current again with its instance untouched.
  EXPECT_EQ(First::Instance(), &a);
  outer.reset();
  EXPECT_EQ(First::Instance(), nullptr);
}

}  // namespace
