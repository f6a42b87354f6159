// The player car's extras: NOS raises the top speed from a meter that drains and refills, turbo
// raises the acceleration, each only when bought; the headlight button switches the headlights;
// the siren flashes only when bought and mounted.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/renderer.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/touch_button.h"
#include "platform/racing/touch_input.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_lights.h"

namespace {

using racing::VehicleController;
constexpr float kFrame = 1 / 60.f;
const std::string kEmission = "_EmissionColor";

// One player car in an engine of its own, so two rigs in one test share neither clock nor state.
// The controller pointer refers to a component held by an object of `e` and is good only while the
// rig lives. Top speed is given in km/h while the controller's speed is in m/s: 180 km/h is 50
// m/s.
struct CarRig {
  CarRig() {
    engine::GameObject& car = e.CreateObject("Car");
    controller = &car.AddComponent<VehicleController>();
    controller->maximumSpeed = 180;
    controller->handling = 0.5f;
    controller->maximumBrake = 0.5f;
  }
  // Steps whole frames, rounding to the nearest count. Without the added half, a quotient a hair
  // under a whole number would lose a frame; with it, Run(kFrame) gives 1.5, cut to exactly one
  // step.
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) e.Tick(kFrame);
  }
  float Kmh() const { return controller->speed * 3.6f; }

  engine::Engine e;
  VehicleController* controller = nullptr;
};

TEST(Nitrous, HeldWithNosBoughtItRaisesTheTopSpeedUntilTheMeterRunsDryThenRefills) {
  struct Case {
    const char* what;
    bool installed;
    float topKmh;  // after 6 s of gas and NOS held from top speed
  };
  for (const Case c : {Case{"bought", true, 240}, Case{"not bought", false, 180}}) {
    SCOPED_TRACE(c.what);
    CarRig rig;
    // Set before the first frame, so both cases drive the same course and differ in this flag
    // alone.
    rig.controller->nitrousInstalled = c.installed;
    rig.controller->throttleInput = 1;
    rig.Run(8);
    ASSERT_NEAR(rig.Kmh(), 180, 0.5f) << "top speed without NOS";
    rig.controller->boostInput = 1;
    rig.Run(2);
    EXPECT_EQ(rig.controller->NitrousActive(), c.installed);
    EXPECT_GT(rig.Kmh(), c.installed ? 200 : 179);
    EXPECT_LE(rig.Kmh(), c.topKmh + 0.5f);
    if (!c.installed) {
      EXPECT_EQ(rig.controller->nitrous, 1) << "the meter never drains without NOS";
      continue;
    }
    EXPECT_NEAR(rig.controller->nitrous, 0.5f, 0.02f) << "half of a 4 s meter";
    rig.Run(2.1f);
    // 2 s and then 2.1 s of boost come to 4.1 s, just past the 4 s meter, so the level has to stop
    // at exactly zero and not go below it.
    EXPECT_EQ(rig.controller->nitrous, 0);
    EXPECT_FALSE(rig.controller->NitrousActive()) << "dry: no more push while held";
    rig.Run(3);
    EXPECT_NEAR(rig.Kmh(), 180, 0.5f) << "back down to the top speed, not dropped at once";
    rig.controller->boostInput = 0;
    rig.Run(6);
    // The button was still held for the 3 s after the meter ran dry. Had those seconds counted
    // towards the refill, they would have added a quarter and this would read 0.75.
    EXPECT_NEAR(rig.controller->nitrous, 0.5f, 0.02f) << "half of a 12 s refill";
  }
}

TEST(Nitrous, TurboBoughtRaisesTheAcceleration) {
  CarRig plain, turbo;
  turbo.controller->turboInstalled = true;
  // One second from rest keeps both cars far below the 180 km/h cap, which would otherwise hide
  // the difference: 36 km/h is a gain of 10 m/s, 54 km/h one of 15 m/s.
  for (CarRig* rig : {&plain, &turbo}) {
    rig->controller->throttleInput = 1;
    rig->Run(1);
  }
  EXPECT_NEAR(plain.Kmh(), 36, 1);
  EXPECT_NEAR(turbo.Kmh(), 54, 1) << "× 1.5";
}

TEST(Nitrous, TheModApplierInstallsWhatWasBoughtForTheCar) {
  CarRig rig;
  auto& mods = rig.controller->gameObject().AddComponent<racing::ModApplier>();
  mods.nosBought = true;
  // Called directly, with no frame run, so the flags must be on the controller as soon as it
  // returns. Turbo was not bought and has to stay off, which shows that the two purchases are
  // applied separately.
  mods.ApplyPerformance();
  EXPECT_TRUE(rig.controller->nitrousInstalled);
  EXPECT_FALSE(rig.controller->turboInstalled);
}

// Stands in for an on-screen button: the test writes `value`, and whoever polls Value() reads it
// as the depth of the press, from 0 to 1 here.
class FakeButton : public engine::Behaviour<FakeButton, racing::TouchButton> {
 public:
  float value = 0;
  float Value() const override { return value; }
};

// Follows a press along the whole chain: TouchInput polls the button and switches the controller's
// flag, and VehicleLights turns that flag into the lamp material's emission.
TEST(VehicleLightsTest, EachPressOfTheHeadlightButtonTurnsTheHeadlightsOverAndTheirEmissionFollows) {
  CarRig rig;
  engine::GameObject& car = rig.controller->gameObject();
  auto& lamp = rig.e.CreateObject("headLightMesh", &car.transform()).AddComponent<engine::Renderer>();
  engine::Material& glass = lamp.MakeMaterial("headlight");
  auto& lights = car.AddComponent<racing::VehicleLights>();
  lights.headLightMesh = &lamp;
  auto& button = rig.e.CreateObject("HEADLIGHT").AddComponent<FakeButton>();
  auto& input = rig.e.CreateObject("HUD").AddComponent<racing::TouchInput>();
  input.headlightButton = &button;
  input.vehicle = rig.controller;
  rig.Run(0.1f);
  EXPECT_EQ(glass.GetColor(kEmission), engine::Color::Black());

  // A press ramps the value up over several frames and back down: one switch per press.
  for (const bool expectOn : {true, false, true}) {
    // One frame for each value. Switching on every frame with the button well down would count
    // 0.6, 1.0 and 0.5 as three presses; ending on 0 releases the button, so the next round is a
    // new press.
    for (float v : {0.2f, 0.6f, 1.0f, 0.5f, 0.0f}) {
      button.value = v;
      rig.Run(kFrame);
    }
    EXPECT_EQ(rig.controller->lowBeamHeadLightsOn, expectOn);
    EXPECT_EQ(glass.GetColor(kEmission) != engine::Color::Black(), expectOn);
  }
}

TEST(VehicleLightsTest, TheSirenFlashesOnlyWhenBoughtAndMounted) {
  struct Case {
    bool bought, mounted, flashes;
  };
  for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                       Case{true, true, true}}) {
    SCOPED_TRACE(std::to_string(c.bought) + " " + std::to_string(c.mounted));
    CarRig rig;
    engine::GameObject& car = rig.controller->gameObject();
    auto& mods = car.AddComponent<racing::ModApplier>();
    // Both flags are set before the first frame. VehicleLights is handed only the mount and the
    // two lamps, so the purchase state has to reach it through the ModApplier on the same car.
    mods.sirenBought = c.bought;
    mods.sirenAttached = c.mounted;
    engine::GameObject& mount = rig.e.CreateObject("sirenMount", &car.transform());
    auto& red = rig.e.CreateObject("sirenRed", &mount.transform()).AddComponent<engine::Renderer>();
    auto& blue = rig.e.CreateObject("sirenBlue", &mount.transform()).AddComponent<engine::Renderer>();
    red.MakeMaterial("red");
    blue.MakeMaterial("blue");
    auto& lights = car.AddComponent<racing::VehicleLights>();
    lights.sirenMount = &mount;
    lights.sirenRed = &red;
    lights.sirenBlue = &blue;
    int redLit = 0, blueLit = 0, both = 0;
    // Sixty frames are one second of flashing. Sampling after every frame lets the counts show
    // that each colour gets more than a third of the time and that no frame has both lit.
    for (int i = 0; i < 60; ++i) {
      rig.Run(kFrame);
      const bool r = red.sharedMaterial()->GetColor(kEmission) != engine::Color::Black();
      const bool b = blue.sharedMaterial()->GetColor(kEmission) != engine::Color::Black();
      redLit += r;
      blueLit += b;
      both += r && b;
    }
    EXPECT_EQ(mount.activeSelf(), c.flashes);
    EXPECT_EQ(redLit > 20 && blueLit > 20, c.flashes) << "red and blue in turn";
    EXPECT_EQ(both, 0);
  }
}

}  // namespace
