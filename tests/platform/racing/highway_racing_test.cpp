// The racing template's highway pieces: spawning the stored car, the player events, the race start,
// touch input reaching the car, the kinematic drive with its road-width helper, the settings and the
// lightmap aligner.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/renderer.h"
#include "platform/racing/gameplay_handler.h"
#include "platform/racing/lightmap_aligner.h"
#include "platform/racing/player_car_catalogue.h"
#include "platform/racing/player_car_spawner.h"
#include "platform/racing/player_vehicle_handler.h"
#include "platform/racing/road_bounds.h"
#include "platform/racing/touch_input.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_settings.h"
#include "platform/session/local_session.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"

namespace {

using racing::PlayerVehicleHandler;
using racing::VehicleController;
using store::Prefs;
constexpr float kFrame = 1 / 60.f;

// Counts the player events it hears.
struct Listener : engine::Behaviour<Listener> {
  std::vector<PlayerVehicleHandler*> spawned, died;
  void OnEnable() override {
    using D = engine::Delegate<void(PlayerVehicleHandler*)>;
    KeepWhileEnabled(PlayerVehicleHandler::onPlayerSpawned.Connect(D::Bind(this, &Listener::OnSpawned)));
    KeepWhileEnabled(PlayerVehicleHandler::onPlayerDied.Connect(D::Bind(this, &Listener::OnDied)));
  }
  void OnSpawned(PlayerVehicleHandler* p) { spawned.push_back(p); }
  void OnDied(PlayerVehicleHandler* p) { died.push_back(p); }
};

struct FixedButton : engine::Behaviour<FixedButton, racing::TouchButton> {
  float value = 0;
  float Value() const override { return value; }
};

struct Road : engine::Behaviour<Road>, racing::RoadBounds {
  float RoadWidth() const override { return 13.5f; }
};

class HighwayRacingTest : public ::testing::Test {
 protected:
  HighwayRacingTest() : session(engine::Settings(), {.dataDir = dir.Path()}), e(*session.engine) {
    auto& catalogue = e.Extension<racing::PlayerCarCatalogue>();
    for (const char* name : {"CarA", "CarB"}) {
      engine::GameObject& prefab = e.CreatePrefab(name);
      prefab.AddComponent<VehicleController>().maximumSpeed = 180;
      catalogue.playerCars.push_back({&prefab});
    }
  }

  PlayerVehicleHandler* SpawnWithStoredIndex(int index) {
    Prefs::SetInt("SelectedPlayerCarIndex", index);
    engine::GameObject& point = e.CreateObject("spawnPoint");
    point.transform().localPosition = {0, 0.5f, 40};
    auto& spawner = e.CreateObject("spawner").AddComponent<racing::PlayerCarSpawner>();
    spawner.spawnPoint = &point;
    e.Tick(kFrame);
    return spawner.Spawned();
  }

  store_test::TempDir dir;
  session::LocalSession session;  // the store, attached to Prefs (and detached after), and the engine
  engine::Engine& e;
};

TEST_F(HighwayRacingTest, SpawnsTheStoredCarAtTheSpawnPointAndAnnouncesIt) {
  auto& listener = e.CreateObject("listener").AddComponent<Listener>();
  struct Case {
    int stored;
    const char* car;
  };
  for (Case c : {Case{1, "CarB (Clone)"}, Case{7, "CarA (Clone)"}, Case{-1, "CarA (Clone)"}}) {
    SCOPED_TRACE(c.stored);
    PlayerVehicleHandler* player = SpawnWithStoredIndex(c.stored);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->gameObject().name(), c.car);
    EXPECT_EQ(player->transform().position(), (engine::Vector3{0, 0.5f, 40}));
    ASSERT_TRUE(player->TpsCameraAnchor() && player->FpsCameraAnchor());
    EXPECT_TRUE(player->TpsCameraAnchor()->IsChildOf(player->transform()));
    ASSERT_NE(player->vehicleController.Get(), nullptr);
    EXPECT_FALSE(player->vehicleController->canControl) << "control comes with the race start";
    EXPECT_EQ(listener.spawned.back(), player);
  }
  EXPECT_EQ(listener.spawned.size(), 3u);
}

TEST_F(HighwayRacingTest, KillRaisesPlayerDiedOnceAndStopsTheCar) {
  auto& listener = e.CreateObject("listener").AddComponent<Listener>();
  PlayerVehicleHandler* player = SpawnWithStoredIndex(0);
  player->vehicleController->canControl = true;
  player->Kill();
  player->Kill();
  ASSERT_EQ(listener.died.size(), 1u);
  EXPECT_EQ(listener.died[0], player);
  EXPECT_FALSE(player->vehicleController->canControl);
  EXPECT_FALSE(player->vehicleController->engineRunning);
}

TEST_F(HighwayRacingTest, TheRaceStartsOnItsEventAndGivesThePlayerCarControl) {
  engine::Event<> introDone;
  engine::EventSink<> sink{introDone};
  auto& gameplay = e.CreateObject("gameplay").AddComponent<racing::GameplayHandler>();
  gameplay.raceStartEvent = &sink;
  gameplay.SetEnabled(false);
  gameplay.SetEnabled(true);  // subscribes with the event set
  PlayerVehicleHandler* player = SpawnWithStoredIndex(0);
  EXPECT_EQ(gameplay.player.Get(), player);
  EXPECT_FALSE(gameplay.gameStarted);
  introDone.Raise();
  EXPECT_TRUE(gameplay.gameStarted);
  EXPECT_TRUE(player->vehicleController->canControl);
  EXPECT_EQ(introDone.SubscriberCount(), 1u);
  e.Destroy(gameplay.gameObject());
  e.Tick(kFrame);
  EXPECT_EQ(introDone.SubscriberCount(), 0u);
}

TEST_F(HighwayRacingTest, TouchInputDrivesTheCarAndMissingButtonsReadZero) {
  PlayerVehicleHandler* player = SpawnWithStoredIndex(0);
  auto& input = e.CreateObject("input").AddComponent<racing::TouchInput>();
  engine::GameObject& hud = e.CreateObject("hud");
  auto& gas = hud.AddComponent<FixedButton>();
  auto& right = hud.AddComponent<FixedButton>();
  gas.value = 1;
  right.value = 0.5f;
  input.gasButton = &gas;
  input.rightButton = &right;
  input.vehicle = player->vehicleController;
  e.Tick(kFrame);
  VehicleController& car = *player->vehicleController;
  EXPECT_EQ(car.throttleInput, 1);
  EXPECT_EQ(car.steerInput, 0.5f);
  EXPECT_EQ(car.brakeInput, 0);
  EXPECT_EQ(car.boostInput, 0);
}

// The stored steering input decides, when the touch input is enabled, what steers the car and
// whether the steering buttons show.
TEST_F(HighwayRacingTest, ControllerTypeChoosesButtonsOrTilt) {
  struct Case {
    int controllerType;
    float tilt;
    float steer;
    bool buttonsShown;
  } cases[] = {
      {0, 0.8f, 0.25f, true},  // buttons: right − left, the tilt ignored
      {1, -0.4f, -0.4f, false},
      {7, 3.0f, 1.0f, false},  // any other value tilts; past full lock is full lock
      {1, std::numeric_limits<float>::quiet_NaN(), 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controllerType);
    Prefs::SetInt("ControllerType", c.controllerType);
    engine::GameObject& car = e.CreateObject("car");
    auto& controller = car.AddComponent<VehicleController>();
    auto button = [&](const char* name, float value) -> FixedButton& {
      auto& b = e.CreateObject(name).AddComponent<FixedButton>();
      b.value = value;
      return b;
    };
    FixedButton& left = button("HANDLING_LEFT", 0.25f);
    FixedButton& right = button("HANDLING_RIGHT", 0.5f);
    FixedButton& gas = button("GAS", 1);
    e.app().tilt = c.tilt;
    engine::GameObject& holder = e.CreateObject("input");
    holder.SetActive(false);  // scene data first, then it wakes
    auto& input = holder.AddComponent<racing::TouchInput>();
    input.leftButton = &left;
    input.rightButton = &right;
    input.gasButton = &gas;
    input.vehicle = &controller;
    holder.SetActive(true);
    e.Tick(kFrame);
    EXPECT_FLOAT_EQ(controller.steerInput, c.steer);
    EXPECT_EQ(controller.throttleInput, 1) << "the other buttons drive as before";
    EXPECT_EQ(left.gameObject().activeSelf(), c.buttonsShown);
    EXPECT_EQ(right.gameObject().activeSelf(), c.buttonsShown);
    EXPECT_TRUE(gas.gameObject().activeSelf());
    for (engine::GameObject* o : {&car, &holder, &left.gameObject(), &right.gameObject(), &gas.gameObject()}) e.Destroy(*o);
    e.Tick(kFrame);
  }
}

TEST_F(HighwayRacingTest, TheDriveAcceleratesToTopSpeedBrakesAndSteersOnlyWithControl) {
  engine::GameObject& o = e.CreateObject("car");
  auto& car = o.AddComponent<VehicleController>();
  car.maximumSpeed = 180;  // 50 m/s
  car.handling = 1;
  car.maximumBrake = 1;
  car.canControl = false;
  car.throttleInput = 1;
  car.steerInput = 1;
  for (int i = 0; i < 60 * 6; ++i) e.Tick(kFrame);
  EXPECT_FLOAT_EQ(car.speed, 50) << "top speed, never above";
  EXPECT_EQ(o.transform().position().x, 0) << "no steering without control";
  EXPECT_GT(o.transform().position().z, 100);
  EXPECT_EQ(car.currentGear, 6);
  car.canControl = true;
  car.throttleInput = 0;
  car.brakeInput = 1;
  for (int i = 0; i < 60 * 3; ++i) e.Tick(kFrame);
  EXPECT_EQ(car.speed, 0) << "braked to a stand, never backwards";
  EXPECT_GT(o.transform().position().x, 0);
}

TEST(VehicleControllerHelperTest, BeyondTheRoadOnlySteeringBackGetsThrough) {
  struct Case {
    float steer, x, want;
  };
  const Case cases[] = {
      {1, 14, 0},   {-1, 14, -1}, {0.5f, 13.5f, 0.5f}, {-1, -14, 0},
      {1, -14, 1},  {-0.3f, 0, -0.3f},
  };
  for (Case c : cases) EXPECT_EQ(VehicleController::LimitSteer(c.steer, c.x, 13.5f), c.want) << c.steer << " at " << c.x;
}

TEST_F(HighwayRacingTest, TheControllerTakesTheRoadWidthFromTheSceneAndHoldsTheCarOnIt) {
  e.CreateObject("road").AddComponent<Road>();
  engine::GameObject& o = e.CreateObject("car");
  o.transform().localPosition = {13.4f, 0, 0};
  auto& car = o.AddComponent<VehicleController>();
  car.maximumSpeed = 180;
  car.handling = 1;
  car.speed = 20;
  car.throttleInput = 1;
  car.steerInput = 1;
  for (int i = 0; i < 120; ++i) e.Tick(kFrame);
  EXPECT_EQ(car.roadWidth, 13.5f);
  EXPECT_LT(o.transform().position().x, 13.5f + 0.25f) << "no further out than one frame's step";
}

TEST(VehicleSettingsTest, PackageDefaultsArePerEngine) {
  EXPECT_EQ(racing::VehicleSettings::Instance(), nullptr);
  engine::Engine e;
  ASSERT_NE(racing::VehicleSettings::Instance(), nullptr);
  EXPECT_EQ(racing::VehicleSettings::Instance()->buttonSensitivity, 3);
  EXPECT_EQ(racing::VehicleSettings::Instance()->buttonGravity, 5);
}

TEST(LightmapAlignerTest, CopiesTheBakedLightingRendererByRendererInHierarchyOrder) {
  engine::Engine e;
  engine::GameObject& source = e.CreateObject("road");
  engine::GameObject& child = e.CreateObject("asphalt", &source.transform());
  child.SetActive(false);
  source.AddComponent<engine::Renderer>().lightmapIndex = 2;
  auto& c = child.AddComponent<engine::Renderer>();
  c.lightmapIndex = 3;
  c.lightmapScaleOffset = {0.5f, 0.5f, 0.25f, 0};
  engine::GameObject& copy = e.Instantiate(source);
  for (auto* r : copy.GetComponentsInChildren<engine::Renderer>(true)) r->lightmapIndex = -1;
  EXPECT_EQ(racing::LightmapAligner::Instance()->AlignLightmaps(source, copy), 2);
  auto copied = copy.GetComponentsInChildren<engine::Renderer>(true);
  EXPECT_EQ(copied[0]->lightmapIndex, 2);
  EXPECT_EQ(copied[1]->lightmapIndex, 3);
  EXPECT_EQ(copied[1]->lightmapScaleOffset, (engine::Vector4{0.5f, 0.5f, 0.25f, 0}));
}

}  // namespace
