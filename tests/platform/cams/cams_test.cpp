/*
 * Runs cameras, paths, shakes and timelines inside a real engine and checks the poses that come
 * out. Virtual cameras work out their own pose from a follow target or a dolly on a path, with
 * noise on top, and the brain puts the main camera at the pose of the live one. The timeline
 * director acts on the same cameras by changing their priorities, and moves other objects
 * directly. Most tests change something and then tick, because the brain's choice and pose are
 * brought up to date by a frame; the path tests and some camera tests evaluate directly instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/cams/camera_brain.h"
#include "platform/cams/perlin_noise.h"
#include "platform/cams/smooth_path.h"
#include "platform/cams/timeline_director.h"
#include "platform/cams/tracked_dolly.h"
#include "platform/cams/virtual_camera.h"
#include "platform/engine/engine.h"

namespace {

using cams::VirtualCamera;
using engine::Engine;
using engine::Vector3;
constexpr float kFrame = 1 / 60.f;

// Compares each axis on its own with a strict bound, so the tolerance is per component and not a
// distance.
bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
  return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

// The priority is set after the component exists, so it goes through SetPriority as a later change
// does. The returned reference belongs to an object owned by the engine and must not be used once
// that engine is gone.
VirtualCamera& MakeCamera(Engine& e, const char* name, int priority, Vector3 at) {
  engine::GameObject& o = e.CreateObject(name);
  o.transform().localPosition = at;
  auto& c = o.AddComponent<VirtualCamera>();
  c.SetPriority(priority);
  return c;
}

// Moves its object forward in Update, as a car does.
struct Driver : engine::Behaviour<Driver> {
  // One unit per frame whatever the frame's length, so the expected z is simply the number of
  // ticks.
  void Update() override { transform().localPosition.z += 1; }
};

TEST(CameraBrainTest, HighestPriorityIsLiveAndTiesGoToTheCameraThatReachedItLast) {
  Engine e;
  auto& brain = e.CreateObject("Main Camera").AddComponent<cams::CameraBrain>();
  auto& a = MakeCamera(e, "a", 10, {1, 0, 0});
  auto& b = MakeCamera(e, "b", 11, {2, 0, 0});
  auto& c = MakeCamera(e, "c", 10, {3, 0, 0});
  e.Tick(kFrame);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &b);
  EXPECT_TRUE(Near(brain.transform().position(), {2, 0, 0}));

  a.SetPriority(11);  // reaches 11 after b did
  e.Tick(kFrame);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &a);
  b.SetPriority(11);  // unchanged value: no new stamp, a stays live
  e.Tick(kFrame);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &a);
  // Leaving 11 and coming back makes two real changes, so b has now reached 11 later than a and
  // wins the tie. Setting 11 alone, as above, changed nothing.
  b.SetPriority(10);
  b.SetPriority(11);
  e.Tick(kFrame);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &b);

  // Takes the two leading cameras out in different ways, one through its object and one through
  // its component, which leaves c to win with only priority 10.
  b.gameObject().SetActive(false);
  a.SetEnabled(false);
  e.Tick(kFrame);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &c) << "disabled and inactive cameras are never live";
  c.SetEnabled(false);
  e.Tick(kFrame);
  EXPECT_EQ(brain.ActiveVirtualCamera(), nullptr);
  EXPECT_TRUE(Near(brain.transform().position(), {3, 0, 0})) << "with none live the main camera stays";
}

TEST(CameraBrainTest, FollowsAndAimsAtWhereTheTargetIsAfterThisFramesUpdates) {
  Engine e;
  auto& brain = e.CreateObject("Main Camera").AddComponent<cams::CameraBrain>();  // created first, updates first
  auto& cam = MakeCamera(e, "chase", 10, {});
  engine::GameObject& car = e.CreateObject("car");
  car.AddComponent<Driver>();
  cam.SetFollow(&car.transform());
  cam.SetLookAt(&car.transform());
  // After two ticks the car is at z 2, so the camera belongs at 2 - 5 = -3. A pose taken before
  // the second update would give -4, which is how the test tells the two orders apart.
  cam.followOffset = {0, 0, -5};
  e.Tick(kFrame);
  e.Tick(kFrame);
  EXPECT_TRUE(Near(brain.transform().position(), {0, 0, -3})) << "the car is at z 2 after two updates";
  EXPECT_TRUE(Near(brain.transform().forward(), {0, 0, 1}));
  EXPECT_TRUE(Near(cam.transform().position(), {0, 0, -3})) << "the virtual camera's own object follows too";
}

TEST(SmoothPathTest, PassesThroughWaypointsWrapsWhenLoopedAndClampsWhenOpen) {
  Engine e;
  auto& path = e.CreateObject("path").AddComponent<cams::SmoothPath>();
  path.SetWaypoints({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
  // Waypoints are local to the path's object, so this offset is added to every expected world
  // position: local (10, 0, 0) becomes (10, 5, 100).
  path.transform().localPosition = {0, 5, 100};
  struct Case {
    bool looped;
    float pos;
    float standard;
    Vector3 world;
  };
  // Positions count waypoints. The open path clamps to 0 through 3, so -2 gives 0 and 7 gives 3;
  // the looped one wraps by 4, so 5 gives 1 and -1 gives 3. At 3.5 the curve is half way along the
  // closing leg and bows outward: Catmull-Rom weights give a local x of (-10 + 9 * 0 + 9 * 0 - 10)
  // / 16 = -1.25.
  const Case cases[] = {
      {false, 1, 1, {10, 5, 100}},   {false, -2, 0, {0, 5, 100}},  {false, 7, 3, {0, 5, 110}},
      {true, 4, 0, {0, 5, 100}},     {true, 5, 1, {10, 5, 100}},   {true, -1, 3, {0, 5, 110}},
      {true, 3.5f, 3.5f, {-1.25f, 5, 105}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pos) + (c.looped ? " looped" : " open"));
    path.SetLooped(c.looped);
    EXPECT_FLOAT_EQ(path.StandardizePos(c.pos), c.standard);
    EXPECT_TRUE(Near(path.EvaluatePosition(c.pos), c.world));
  }
  path.SetLooped(false);
  // Four waypoints make three legs when the path is open; looping adds the closing leg, so the
  // maximum becomes 4 below.
  EXPECT_FLOAT_EQ(path.MaxPos(), 3);
  Vector3 tangent = path.EvaluateTangent(0.5f);
  EXPECT_GT(tangent.x, 0) << "along the first leg, towards +x";
  path.SetLooped(true);
  EXPECT_FLOAT_EQ(path.MaxPos(), 4);
}

TEST(TrackedDollyTest, StandsOnItsPathAtItsPositionAndMovesWithThePath) {
  Engine e;
  auto& path = e.CreateObject("orbitPath").AddComponent<cams::SmoothPath>();
  path.SetWaypoints({{5, 0, 0}, {0, 0, 5}, {-5, 0, 0}, {0, 0, -5}});
  path.SetLooped(true);
  auto& cam = MakeCamera(e, "orbit", 10, {});
  auto& dolly = cam.gameObject().AddComponent<cams::TrackedDolly>();
  dolly.path = &path;
  dolly.pathPosition = 1;
  // Updating the camera by hand needs neither a frame nor a brain, so State() shows the effect of
  // each dolly change at once.
  cam.UpdateState(kFrame);
  EXPECT_TRUE(Near(cam.State().position, {0, 0, 5}));
  path.transform().localPosition = {0, 0, 100};
  dolly.pathPosition = 6;  // wraps to 2
  cam.UpdateState(kFrame);
  EXPECT_TRUE(Near(cam.State().position, {-5, 0, 100}));
  dolly.path = nullptr;
  cam.UpdateState(kFrame);
  EXPECT_TRUE(Near(cam.State().position, {-5, 0, 100})) << "without a path it stays";
}

// The path keeps its last answer for a camera standing still: each change below must still be seen
// by the next evaluation at the same position.
TEST(SmoothPathTest, AnEvaluationAtTheSamePositionSeesEveryChangeOfShapeOrPlace) {
  Engine e;
  auto& path = e.CreateObject("path").AddComponent<cams::SmoothPath>();
  path.SetWaypoints({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
  engine::GameObject& holder = e.CreateObject("holder");
  holder.transform().localPosition = {0, 0, 100};
  struct Case {
    const char* change;
    void (*apply)(cams::SmoothPath&, engine::GameObject& holder);
    Vector3 atThree;
  };
  // The changes pile up on one path and are not undone, so the order of the rows matters. From the
  // single waypoint (1, 2, 3), moving the path up 5 gives (1, 7, 3), doubling the scale gives (2,
  // 4 + 5, 6), the half turn about y negates x and z, and the parent at z 100 turns -6 into 94.
  const Case cases[] = {
      {"as built", [](cams::SmoothPath&, engine::GameObject&) {}, {0, 0, 10}},
      {"a waypoint moved", [](cams::SmoothPath& p, engine::GameObject&) { p.SetWaypoints({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 20}}); }, {0, 0, 20}},
      {"looped (3 is now a point on the closing curve)", [](cams::SmoothPath& p, engine::GameObject&) { p.SetLooped(true); }, {0, 0, 20}},
      {"one waypoint left", [](cams::SmoothPath& p, engine::GameObject&) { p.SetWaypoints({{1, 2, 3}}); }, {1, 2, 3}},
      {"the path moved", [](cams::SmoothPath& p, engine::GameObject&) { p.transform().localPosition = {0, 5, 0}; }, {1, 7, 3}},
      {"the path scaled", [](cams::SmoothPath& p, engine::GameObject&) { p.transform().localScale = {2, 2, 2}; }, {2, 9, 6}},
      {"the path turned half round", [](cams::SmoothPath& p, engine::GameObject&) { p.transform().localRotation = engine::Quaternion::Euler(0, 180, 0); }, {-2, 9, -6}},
      {"the path put under a moved parent", [](cams::SmoothPath& p, engine::GameObject& h) { p.transform().SetParent(&h.transform(), false); }, {-2, 9, 94}},
      {"the parent moved", [](cams::SmoothPath&, engine::GameObject& h) { h.transform().localPosition = {0, 0, 200}; }, {-2, 9, 194}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Evaluating before the change makes sure there is a kept answer for position 3 that the
    // change has to outdate; without it the first row would have nothing to test.
    path.EvaluatePosition(3);
    c.apply(path, holder);
    EXPECT_TRUE(Near(path.EvaluatePosition(3), c.atThree));
  }
}

// A camera the brain is not cutting to keeps being brought up to date, so the frame it goes live
// shows where it stands now, not where it stood when it was last live.
TEST(CameraBrainTest, AStandbyCameraGoesLiveWhereItsDollyAndTargetHaveTakenIt) {
  Engine e;
  auto& brain = e.CreateObject("Main Camera").AddComponent<cams::CameraBrain>();
  auto& path = e.CreateObject("orbitPath").AddComponent<cams::SmoothPath>();
  path.SetWaypoints({{5, 0, 0}, {0, 0, 5}, {-5, 0, 0}, {0, 0, -5}});
  path.SetLooped(true);
  engine::GameObject& target = e.CreateObject("target");
  VirtualCamera& live = MakeCamera(e, "live", 20, {0, 10, 0});
  VirtualCamera& standby = MakeCamera(e, "standby", 10, {});
  standby.SetLookAt(&target.transform());
  auto& dolly = standby.gameObject().AddComponent<cams::TrackedDolly>();
  dolly.path = &path;
  // Lets both cameras run while the higher priority keeps the other one on standby, so the later
  // changes reach a camera that has already been updated but has not been live.
  e.Tick(kFrame);
  e.Tick(kFrame);
  ASSERT_EQ(brain.ActiveVirtualCamera(), &live);

  // Position 1 is the waypoint (0, 0, 5), and the target lies further along z at 10, so the
  // standby camera must end up looking straight along +z.
  dolly.pathPosition = 1;
  target.transform().localPosition = {0, 0, 10};
  e.Tick(kFrame);
  EXPECT_TRUE(Near(standby.transform().position(), {0, 0, 5})) << "its object follows the dolly while standing by";
  live.SetPriority(0);
  e.Tick(kFrame);
  ASSERT_EQ(brain.ActiveVirtualCamera(), &standby);
  EXPECT_TRUE(Near(brain.transform().position(), {0, 0, 5}));
  EXPECT_TRUE(Near(brain.transform().forward(), {0, 0, 1})) << "facing the target where it is now";

  // A shake added while live is in the next frame's pose; the camera's object stays unshaken.
  auto& shake = standby.gameObject().AddComponent<cams::MultiChannelPerlin>();
  shake.profile.position[0] = {{3, 1}};
  e.Tick(0.1f);
  EXPECT_FALSE(Near(brain.transform().position(), {0, 0, 5}));
  EXPECT_TRUE(Near(standby.transform().position(), {0, 0, 5}));
}

TEST(PerlinNoiseTest, IsZeroOnTheLatticeBoundedAndVaries) {
  // Both extremes start at 0, so the checks below pass only if the noise swings clearly to both
  // sides. The samples run along x from 0 to about 74, crossing many lattice cells at a fixed
  // half-way y.
  float lo = 0, hi = 0;
  for (int i = 0; i < 2000; ++i) {
    const float v = cams::Perlin(i * 0.037f, 0.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, -0.2f);
  EXPECT_GT(hi, 0.2f);
  EXPECT_GE(lo, -1.01f);
  EXPECT_LE(hi, 1.01f);
  // Whole numbers on both axes are lattice points, and the negative one covers cells below zero.
  for (float x : {0.f, 3.f, -7.f}) EXPECT_FLOAT_EQ(cams::Perlin(x, 2), 0);
  EXPECT_NE(cams::Perlin(0.3f, 0.5f), cams::Perlin(0.31f, 0.5f));
}

TEST(MultiChannelPerlinTest, AmplitudeGainScalesTheShakeAndFrequencyGainItsClock) {
  Engine e;
  auto& cam = MakeCamera(e, "intro", 10, {0, 0, 0});
  auto& noise = cam.gameObject().AddComponent<cams::MultiChannelPerlin>();
  noise.profile.position[0] = {{1.3f, 2.0f}};
  noise.amplitudeGain = 0;
  for (int i = 0; i < 30; ++i) cam.UpdateState(kFrame);
  EXPECT_TRUE(Near(cam.State().position, {})) << "no amplitude, no shake";
  noise.amplitudeGain = 1;
  // With the frequency gain at 0 the noise time must not advance at all, hence the exact
  // comparison below. The amplitude is back at 1, so the held offset is a real shake and not just
  // zero repeated.
  noise.frequencyGain = 0;
  const float frozen = noise.NoiseTime();
  cam.UpdateState(kFrame);
  const Vector3 held = cam.State().position;
  cam.UpdateState(kFrame);
  EXPECT_EQ(noise.NoiseTime(), frozen);
  EXPECT_TRUE(Near(cam.State().position, held)) << "a frozen clock holds the shake";
  EXPECT_GT(std::fabs(held.x), 0.0f);
  noise.frequencyGain = 2;
  // The clock advances by the step times the frequency gain: 0.5 * 2 adds 1.0 to the frozen time.
  cam.UpdateState(0.5f);
  EXPECT_FLOAT_EQ(noise.NoiseTime(), frozen + 1.0f);
  EXPECT_TRUE(Near(cam.transform().position(), {})) << "the shake never drifts the camera's own object";
}

TEST(TimelineDirectorTest, StatesFollowPlayPauseStopAndWrapNoneStopsAtTheEnd) {
  Engine e;
  auto& director = e.CreateObject("director").AddComponent<cams::TimelineDirector>();
  director.duration = 1;
  EXPECT_EQ(director.state(), cams::PlayState::Stopped);
  director.Play();
  EXPECT_EQ(director.state(), cams::PlayState::Playing);
  for (int i = 0; i < 30; ++i) e.Tick(kFrame);
  director.Pause();
  const float kept = director.time();
  EXPECT_NEAR(kept, 0.5f, 1e-3f);
  e.Tick(kFrame);
  EXPECT_EQ(director.time(), kept);
  director.Play();
  EXPECT_EQ(director.time(), kept) << "play resumes a paused timeline";
  // Resumed at about 0.5, the timeline stands near 59/60 after these steps and must still be
  // playing. The next tick reaches 1 only up to float rounding, so one more follows to be surely
  // past the end.
  for (int i = 0; i < 29; ++i) e.Tick(kFrame);
  EXPECT_EQ(director.state(), cams::PlayState::Playing);
  e.Tick(kFrame);
  e.Tick(kFrame);
  EXPECT_EQ(director.state(), cams::PlayState::Stopped) << "wrap none stops by itself";
  EXPECT_EQ(director.time(), 0);
  director.Play();
  director.Stop();
  EXPECT_EQ(director.state(), cams::PlayState::Stopped);
}

TEST(TimelineDirectorTest, ShotsSwitchPrioritiesAndMovesCarryTheirTarget) {
  Engine e;
  auto& brain = e.CreateObject("Main Camera").AddComponent<cams::CameraBrain>();
  auto& player = MakeCamera(e, "tps", 11, {});
  auto& top = MakeCamera(e, "top", 0, {});
  auto& bottom = MakeCamera(e, "bottom", 0, {});
  engine::GameObject& rig = e.CreateObject("rig");
  auto& director = e.CreateObject("director").AddComponent<cams::TimelineDirector>();
  director.duration = 2;
  // Each shot gives its camera priority 20 for its part of the timeline, above the player's 11.
  // The two meet at 1, where top must drop back to 0 as bottom takes over.
  director.shots = {{&top, 0, 1, 20}, {&bottom, 1, 2, 20}};
  director.SetMoves({{&rig, 0, 2, {0, 0, 0}, {0, 0, 100}}});
  director.Play();
  // Play already applies the shot at time zero, before any frame has run.
  EXPECT_EQ(top.Priority(), 20);
  e.Tick(kFrame);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &top);
  // With the tick above that makes 61 frames, or about 1.017 seconds: just inside the second shot,
  // and 50.8 of the 100 units along the two-second move.
  for (int i = 0; i < 60; ++i) e.Tick(kFrame);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &bottom);
  EXPECT_EQ(top.Priority(), 0);
  EXPECT_NEAR(rig.transform().position().z, 50.8f, 0.2f);
  // 123 frames in all is about 2.05 seconds, past the end. The rig must stand exactly at 100, not
  // merely near it, although no frame lands on the end itself.
  for (int i = 0; i < 62; ++i) e.Tick(kFrame);
  EXPECT_EQ(director.state(), cams::PlayState::Stopped);
  EXPECT_EQ(rig.transform().position().z, 100) << "the move ends at its end";
  EXPECT_EQ(brain.ActiveVirtualCamera(), &player) << "a stopped timeline releases its shots";
}

// Overlapping and back-to-back clips over several targets, more of them than the director tracks
// when it writes each target once, with starts in list order or shuffled: every target ends where
// applying every reached clip in list order would leave it (the last reached clip of that target
// wins, which need not be the one that started last).
TEST(TimelineDirectorTest, EachTargetTakesItsLastReachedClip) {
  for (const auto& [targets, shuffled] : {std::pair{1, false}, {1, true}, {3, false}, {3, true}, {12, false}}) {
    SCOPED_TRACE(std::to_string(targets) + (shuffled ? " targets, shuffled starts" : " targets"));
    Engine e;
    std::vector<engine::GameObject*> rigs;
    for (int t = 0; t < targets; ++t) rigs.push_back(&e.CreateObject("rig"));
    auto& director = e.CreateObject("director").AddComponent<cams::TimelineDirector>();
    director.duration = 10;
    std::vector<cams::MoveClip> clips;
    for (int leg = 0; leg < 20; ++leg) {
      // 7 and 20 share no factor, so the shuffled starts are the same twenty values in another
      // order. Starts lie 0.4 apart and clips last 1.1, so neighbouring clips overlap.
      const float start = 0.4f * static_cast<float>(shuffled ? (leg * 7) % 20 : leg);
      const float f = static_cast<float>(leg);
      // The leg number is the clip's x at both ends, so a rig's x tells which clip was applied to
      // it. Stepping by 7 spreads the clips over every rig for each target count in the table.
      clips.push_back({rigs[static_cast<std::size_t>((leg * 7) % targets)], start, start + 1.1f, {f, 0, 0}, {f, 10, 100 * f}});
    }
    director.SetMoves(std::move(clips));
    director.Play();
    // Nine seconds run past the last clip's end at 7.6 + 1.1 = 8.7 but stay short of the duration
    // of 10, so the director does not stop meanwhile.
    for (int frame = 0; frame < 9 * 60; ++frame) {
      e.Tick(kFrame);
      for (int t = 0; t < targets; ++t) {
        // Works out the expected clip the plain way, by scanning the whole list each frame; a
        // later entry in the list replaces an earlier one even if it started sooner.
        const cams::MoveClip* last = nullptr;
        for (const cams::MoveClip& clip : director.Moves())
          if (clip.target.Get() == rigs[static_cast<std::size_t>(t)] && director.time() >= clip.start) last = &clip;
        if (!last) continue;
        // The cap at 1 keeps a finished clip holding its end position until a later one in the
        // list is reached. No lower cap is needed, since only clips already started get here.
        const float k = std::min(1.0f, (director.time() - last->start) / (last->end - last->start));
        ASSERT_TRUE(Near(rigs[static_cast<std::size_t>(t)]->transform().position(), Vector3::Lerp(last->from, last->to, k)))
            << "target " << t << " at " << director.time();
      }
    }
  }
}

// Clips replaced while the timeline plays take over at the next frame; a clip without a target and
// a target gone with its object are passed over.
TEST(TimelineDirectorTest, MovesSetWhilePlayingTakeOverAndAGoneTargetIsLeftAlone) {
  Engine e;
  engine::GameObject& first = e.CreateObject("first");
  engine::GameObject& second = e.CreateObject("second");
  auto& director = e.CreateObject("director").AddComponent<cams::TimelineDirector>();
  director.duration = 10;
  director.SetMoves({{&first, 0, 10, {0, 0, 0}, {0, 0, 100}}});
  director.Play();
  e.Tick(1);
  EXPECT_TRUE(Near(first.transform().position(), {0, 0, 10}));

  // The clip without a target comes first, so passing over it must not keep the next one from
  // running. Progress is measured on the timeline and not from the moment of the call: at time 2
  // the second object is at z 20, not 10.
  director.SetMoves({{nullptr, 0, 10, {0, 0, 0}, {0, 0, -100}}, {&second, 0, 10, {0, 5, 0}, {0, 5, 100}}});
  e.Tick(1);
  EXPECT_TRUE(Near(first.transform().position(), {0, 0, 10})) << "no clip moves it any more";
  EXPECT_TRUE(Near(second.transform().position(), {0, 5, 20}));

  // The object is removed during the next tick, so the second of these ticks is the one that
  // begins with the target already gone.
  e.Destroy(second);
  e.Tick(1);
  e.Tick(1);
  EXPECT_EQ(director.state(), cams::PlayState::Playing);
  EXPECT_NEAR(director.time(), 4, 1e-4f);
}

}  // namespace
