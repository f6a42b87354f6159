/*
 * Checks that car upgrades reach both the car and the stored preferences. Each fixture test gets
 * its own engine and a store in a temporary directory. AddCar builds a car whose ModApplier loads
 * its levels from keys that start with the car object's name, so preferences must be set before
 * the car is added. A ModHandler then picks the car to upgrade, from the garage when there is one
 * and otherwise from the scene, and the upgrade changes that car's applier and the store. The last
 * tests cover the money setting and the making of audio sources.
 */
#include "platform/racing/mod_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/racing/audio_source_factory.h"
#include "platform/racing/garage_view.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/template_settings.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/session/local_session.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"

namespace {

using racing::ModApplier;
using racing::ModHandler;
using racing::VehicleController;
using store::Prefs;

// A garage that shows whichever car the test points it at.
class FakeGarage : public engine::Behaviour<FakeGarage>, public racing::GarageView {
 public:
  // Zero-based index into both lists, which must keep the same car order; a value past the end,
  // such as 7 with two cars, means that no car is shown.
  int index = 0;
  std::vector<engine::Ref<VehicleController>> controllers;
  std::vector<engine::Ref<ModApplier>> appliers;
  int GarageCarIndex() const override { return index; }
  const std::vector<engine::Ref<VehicleController>>& GarageCarControllers() const override { return controllers; }
  const std::vector<engine::Ref<ModApplier>>& GarageModAppliers() const override { return appliers; }
};

class RacingTest : public ::testing::Test {
 protected:
  RacingTest() : session(engine::Settings(), {.dataDir = dir.Path()}), e(*session.engine) {}

  // Sets the controller's figures before adding the applier. The first test reads its results
  // without running a frame, so the applier must take maximumSpeed as its base and apply the
  // stored levels while it is being added.
  ModApplier& AddCar(const std::string& name, float maxSpeed = 200) {
    engine::GameObject& car = e.CreateObject(name);
    auto& controller = car.AddComponent<VehicleController>();
    controller.maximumSpeed = maxSpeed;
    controller.handling = 0.5f;
    controller.maximumBrake = 0.5f;
    return car.AddComponent<ModApplier>();
  }

  // Members are built in this order and destroyed in reverse, so the directory exists before the
  // session opens its store there and outlives it.
  store_test::TempDir dir;
  session::LocalSession session;  // the store, attached to Prefs, and the engine
  engine::Engine& e;
};

TEST_F(RacingTest, ApplierLoadsItsCarsKeysAndClampsLevels) {
  Prefs::SetInt("RoadsterSpeedLevel", 3);
  Prefs::SetInt("RoadsterHandlingLevel", 9);  // beyond the last level
  Prefs::SetInt("RoadsterBrakeLevel", -2);
  Prefs::SetFlag("RoadsterSiren", true);
  Prefs::SetFlag("RoadsterTurbo", true);
  // Another car's key: the name prefix must keep it out of this car, whose nosBought stays false.
  Prefs::SetInt("OtherCarNOS", 1);
  ModApplier& a = AddCar("Roadster", 200);
  EXPECT_EQ(a.speedLevel, 3);
  EXPECT_EQ(a.handlingLevel, 5);
  EXPECT_EQ(a.brakeLevel, 0);
  EXPECT_TRUE(a.sirenBought);
  EXPECT_FALSE(a.sirenAttached);
  EXPECT_FALSE(a.nosBought);
  EXPECT_TRUE(a.turboBought);
  // The tested levels fit 5% of the base speed per level: level 3 gives 200 * 1.15 = 230 here, and
  // level 5 gives 100 * 1.25 = 125 in the next test.
  EXPECT_FLOAT_EQ(a.GetComponent<VehicleController>()->maximumSpeed, 200 * 1.15f);
}

TEST_F(RacingTest, UpgradesRaiseLevelsToFiveAndStoreWithoutNotification) {
  ModApplier& a = AddCar("Roadster", 100);
  ModHandler& handler = e.CreateObject("Mods").AddComponent<ModHandler>();
  int notifications = 0;
  auto counter = engine::Delegate<void(const std::string&, int)>::From([&](const std::string&, int) { ++notifications; });
  // Connected after the car is set up and before the first upgrade, so the count covers just what
  // the upgrades raise.
  engine::Subscription link = Prefs::OnSetPrefsInt.Connect(counter);

  // Seven calls against a limit of five: the last two must leave the level and the speed alone, or
  // the speed would pass 125.
  for (int i = 0; i < 7; ++i) handler.UpgradeSpeed();
  handler.UpgradeBrake();
  handler.UpgradeNOS();

  EXPECT_EQ(a.speedLevel, 5);
  EXPECT_EQ(a.brakeLevel, 1);
  EXPECT_EQ(a.handlingLevel, 0);
  EXPECT_TRUE(a.nosBought);
  EXPECT_FLOAT_EQ(a.GetComponent<VehicleController>()->maximumSpeed, 125);
  EXPECT_EQ(Prefs::GetInt("RoadsterSpeedLevel"), 5);
  EXPECT_EQ(Prefs::GetInt("RoadsterBrakeLevel"), 1);
  EXPECT_EQ(Prefs::GetInt("RoadsterNOS"), 1);
  EXPECT_EQ(notifications, 0);
}

TEST_F(RacingTest, SirenUpgradeBuysOnceAndTogglesTheMount) {
  ModApplier& a = AddCar("Roadster");
  ModHandler& handler = e.CreateObject("Mods").AddComponent<ModHandler>();
  // The first press both buys and mounts the siren, the second takes it off without losing the
  // purchase, and the third puts it back.
  const std::pair<bool, bool> afterEach[] = {{true, true}, {true, false}, {true, true}};
  for (const auto& [bought, attached] : afterEach) {
    handler.UpgradeSiren();
    EXPECT_EQ(a.sirenBought, bought);
    EXPECT_EQ(a.sirenAttached, attached);
    EXPECT_EQ(Prefs::GetFlag("RoadsterSirenAttached"), attached);
  }
}

TEST_F(RacingTest, HandlerUpgradesTheCarTheGarageShows) {
  ModApplier& first = AddCar("CarA");
  ModApplier& second = AddCar("CarB");
  auto& garage = e.CreateObject("Garage").AddComponent<FakeGarage>();
  garage.controllers = {first.GetComponent<VehicleController>(), second.GetComponent<VehicleController>()};
  garage.appliers = {&first, &second};
  ModHandler& handler = e.CreateObject("Mods").AddComponent<ModHandler>();

  garage.index = 1;
  handler.UpgradeHandling();  // the same frame as the change: found at the call, not last frame
  EXPECT_EQ(second.handlingLevel, 1);
  EXPECT_EQ(first.handlingLevel, 0);
  EXPECT_EQ(handler.CurrentApplier(), &second);

  garage.index = 7;  // nothing shown
  // Index 7 lies outside the two entries, so the upgrade must reach neither car; the handler does
  // not fall back on an applier from the scene while a garage is there.
  handler.UpgradeHandling();
  EXPECT_EQ(second.handlingLevel, 1);
  EXPECT_EQ(handler.CurrentApplier(), nullptr);
}

// The handler searches the scene only when it changed; each change below must still be seen by
// the next lookup.
TEST_F(RacingTest, HandlerFollowsTheSceneAsItChangesFromFrameToFrame) {
  ModHandler& handler = e.CreateObject("Mods").AddComponent<ModHandler>();
  e.Tick(1 / 60.f);
  EXPECT_EQ(handler.CurrentApplier(), nullptr);

  ModApplier& loose = AddCar("Loose");
  e.Tick(1 / 60.f);
  EXPECT_EQ(handler.CurrentApplier(), &loose);
  EXPECT_EQ(handler.CurrentController(), loose.GetComponent<VehicleController>());

  loose.gameObject().SetActive(false);
  e.Tick(1 / 60.f);
  EXPECT_EQ(handler.CurrentApplier(), nullptr);
  // Active again before the garage appears, so the next lookup has to prefer the garage's car to
  // this one.
  loose.gameObject().SetActive(true);

  ModApplier& first = AddCar("CarA");
  ModApplier& second = AddCar("CarB");
  engine::GameObject& garageObject = e.CreateObject("Garage");
  auto& garage = garageObject.AddComponent<FakeGarage>();
  garage.controllers = {first.GetComponent<VehicleController>(), second.GetComponent<VehicleController>()};
  garage.appliers = {&first, &second};
  e.Tick(1 / 60.f);
  EXPECT_EQ(handler.CurrentApplier(), &first);

  garage.index = 1;  // a selection changes nothing in the hierarchy
  e.Tick(1 / 60.f);
  EXPECT_EQ(handler.CurrentApplier(), &second);
  EXPECT_EQ(handler.CurrentController(), second.GetComponent<VehicleController>());

  // The garage still points at index 1, whose car is now gone: the handler must report nothing,
  // not the other garage car or the loose one.
  e.Destroy(second.gameObject());
  e.Tick(1 / 60.f);
  EXPECT_EQ(handler.CurrentApplier(), nullptr);
  EXPECT_EQ(handler.CurrentController(), nullptr);

  e.Destroy(garageObject);  // back to the loose car once the garage is gone
  e.Tick(1 / 60.f);
  e.Tick(1 / 60.f);
  EXPECT_EQ(handler.CurrentApplier(), &loose);
}

TEST_F(RacingTest, TestMoneyFollowsItsSetting) {
  // A new engine for each value: an instance that kept the false of the first pass would fail the
  // second. The undeclared engine follows the true pass, so its false must be the default and not
  // a leftover.
  for (bool on : {false, true}) {
    engine::Settings s;
    s.Declare("testMoney", on);
    engine::Engine local(s);
    EXPECT_EQ(racing::TemplateSettings::Instance().testMoney, on);
  }
  engine::Engine undeclared;
  EXPECT_FALSE(racing::TemplateSettings::Instance().testMoney);
}

TEST_F(RacingTest, FactoryMakesAConfiguredChildSource) {
  engine::GameObject& owner = e.CreateObject("Owner");
  // The last three flags are loop, play at once and remove when finished: the music loops and
  // stays, while the blip below plays once and goes.
  media::AudioSource& music = racing::AudioSourceFactory::NewAudioSource(owner, "Music", 0, 0, 0.5f, "theme", true,
                                                                         true, false);
  EXPECT_EQ(music.gameObject().name(), "Music");
  EXPECT_EQ(music.transform().parent(), &owner.transform());
  EXPECT_EQ(music.clip, "theme");
  EXPECT_FLOAT_EQ(music.volume, 0.5f);
  EXPECT_TRUE(music.loop);
  EXPECT_TRUE(music.isPlaying());

  media::AudioSource& blip = racing::AudioSourceFactory::NewAudioSource(owner, "Blip", 1, 5, 1, "blip", false,
                                                                        true, true);
  // A Ref turns false once its object is destroyed, so the object can still be asked about after
  // the tick that removes it, when the blip reference must no longer be used.
  engine::Ref<engine::GameObject> blipObject = &blip.gameObject();
  e.Tick(1 / 60.f);
  EXPECT_TRUE(blipObject);
  blip.Stop();
  e.Tick(1 / 60.f);
  EXPECT_FALSE(blipObject);
  EXPECT_TRUE(music.isPlaying());
}

}  // namespace
