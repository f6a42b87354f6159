// The touch buttons' ramp and event, and the brake lights that listen to it.
#include <gtest/gtest.h>

#include "cameras/cam_rig.h"
#include "highway/car_tail_light_emissive_controller.h"
#include "highway/touch_button_look.h"
#include "highway/ui_controller.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/widgets.h"

namespace {

using camtest::CamRig;

// Notes the events of all buttons in the order they are raised. The subscription is held only
// while the component is enabled, so it needs no release of its own.
struct InputLog : engine::Behaviour<InputLog> {
  std::vector<std::pair<Type, float>> events;
  void OnEnable() override {
    KeepWhileEnabled(UIController::OnInputAction.Connect(UIController::inputAction::Bind(this, &InputLog::Heard)));
  }
  void Heard(Type t, float v) { events.emplace_back(t, v); }
};

UIController& Button(engine::Engine& e, Type type) {
  auto& b = e.CreateObject(TypeName(type)).AddComponent<UIController>();
  b.type = type;
  return b;
}

// Runs frames until the rig's intro has completed.
void FinishIntro(CamRig& rig) {
  // The director switches its own object off when the intro ends. The cap of 600 frames keeps a
  // stuck intro from hanging the test.
  for (int i = 0; i < 600 && rig.director->gameObject().activeSelf(); ++i) rig.Frame();
}

TEST(UIControllerTest, AHeldButtonRisesAtSensitivityAndFallsAtGravityWithinZeroToOne) {
  CamRig rig;
  rig.Build(100);
  UIController& brake = Button(rig.e, Type::BRAKE);
  ui::SendPointerDown(brake.gameObject());
  EXPECT_TRUE(brake.pressing);
  rig.Frame(0.1f);
  // A sensitivity of 3 per second over 0.1 s gives 0.3. The release then takes off 5 * 0.1 = 0.5,
  // which would end at -0.2 without the lower bound.
  EXPECT_FLOAT_EQ(brake.input, 0.3f);
  ui::SendPointerUp(brake.gameObject());
  rig.Frame(0.1f);
  EXPECT_EQ(brake.input, 0) << "back to 0, not below";
  ui::SendPointerDown(brake.gameObject());
  // Thirty frames are half a second, which would give 1.5 without the upper bound.
  for (int i = 0; i < 30; ++i) rig.Frame();
  EXPECT_EQ(brake.input, 1) << "held past a third of a second: exactly 1";
  EXPECT_EQ(brake.vehicleSettingsInstance, racing::VehicleSettings::Instance()) << "cached on first use";
}

TEST(TouchButtonLookTest, AHeldButtonShowsOpaqueAndBrighterAndGoesBackWhenReleased) {
  CamRig rig;
  rig.Build(100);
  UIController& nos = Button(rig.e, Type::NOS);
  auto& image = nos.gameObject().AddComponent<ui::Image>();
  auto& look = nos.gameObject().AddComponent<TouchButtonLook>();
  // The look follows the button's state once a frame, so a frame has to pass after each press or
  // release before the colour is read.
  rig.Frame();
  EXPECT_EQ(image.color, look.idleColor);
  EXPECT_LT(look.idleColor.a, 1) << "the road shows through an idle button";
  ui::SendPointerDown(nos.gameObject());
  rig.Frame();
  EXPECT_EQ(image.color, look.pressedColor);
  EXPECT_GT(look.pressedColor.r, look.idleColor.r);
  ui::SendPointerUp(nos.gameObject());
  rig.Frame();
  EXPECT_EQ(image.color, look.idleColor);
}

TEST(UIControllerTest, GasIsPinnedAtOneDuringTheIntroThenDropsToZeroAndFollowsTouches) {
  CamRig rig;
  rig.Build(0.5f);
  UIController& gas = Button(rig.e, Type::GAS);
  auto& log = rig.e.CreateObject("log").AddComponent<InputLog>();
  for (int i = 0; i < 10; ++i) {
    rig.Frame();
    ASSERT_EQ(gas.input, 1) << "untouched, frame " << i;
  }
  FinishIntro(rig);
  EXPECT_TRUE(gas.isGameStarted);
  // One frame at gravity 5 would take only about 0.08 off the pinned 1, so reading 0 here shows a
  // drop and not a ramp.
  rig.Frame();
  EXPECT_EQ(gas.input, 0);
  ui::SendPointerDown(gas.gameObject());
  rig.Frame(0.1f);
  // From here gas behaves as any other button: it climbs from 0 by 3 * 0.1.
  EXPECT_FLOAT_EQ(gas.input, 0.3f);
  EXPECT_EQ(log.events.back().first, Type::GAS);
}

TEST(UIControllerTest, EveryEnabledButtonRaisesItsValueEveryFrameAndADisabledOneIsReleasedAndSilent) {
  CamRig rig;
  rig.Build(100);
  UIController& brake = Button(rig.e, Type::BRAKE);
  auto& log = rig.e.CreateObject("log").AddComponent<InputLog>();
  for (int i = 0; i < 3; ++i) rig.Frame();
  // One event per frame from the only button, even though nobody touched it. Listeners rely on the
  // zeros to learn of a release.
  ASSERT_EQ(log.events.size(), 3u);
  for (auto& [type, value] : log.events) {
    EXPECT_EQ(type, Type::BRAKE);
    EXPECT_EQ(value, 0) << "raised with 0 too";
  }
  ui::SendPointerDown(brake.gameObject());
  rig.Frame();
  EXPECT_GT(brake.input, 0);
  brake.SetEnabled(false);
  // Disabling releases at once, with no frame in between, so a button hidden under a finger does
  // not come back held.
  EXPECT_EQ(brake.input, 0);
  EXPECT_FALSE(brake.pressing);
  const std::size_t heard = log.events.size();
  rig.Frame();
  EXPECT_EQ(log.events.size(), heard);
  // Had the first subscription survived the disabling, the count would be 2.
  brake.SetEnabled(true);
  EXPECT_EQ(GameplayCamController::onCompleteIntroGamplayCutScene.SubscriberCount(), 1u) << "subscribed anew, once";
}

// The lights pointer is null for a car built without a mesh, so Emission must not be called on
// such a car.
struct Car {
  engine::Renderer* lights;
  CarTailLightEmissiveController* controller;
};

Car MakeCar(engine::Engine& e, const char* name, int matIndex = 0, bool withMesh = true) {
  // Keeps the controller asleep until the function returns, by which time its mesh and index are
  // set.
  engine::Engine::BuildScope scope(e);
  engine::GameObject& car = e.CreateObject(name);
  Car c{nullptr, nullptr};
  if (withMesh) {
    c.lights = &e.CreateObject("tailLightMesh", &car.transform()).AddComponent<engine::Renderer>();
    // The authored 0.5 is neither the dim 1 nor the bright 5, so a material that was never written
    // can be told from both.
    c.lights->MakeMaterial("tail").SetColor("_EmissionColor", {0.5f, 0, 0, 1});
  }
  c.controller = &car.AddComponent<CarTailLightEmissiveController>();
  c.controller->tailLightMesh = c.lights;
  c.controller->matIndex = matIndex;
  return c;
}

// Reads the shared material, the one the controller writes to, so a change shows here without any
// copy per renderer.
engine::Color Emission(const Car& c) { return c.lights->sharedMaterial()->GetColor("_EmissionColor"); }

TEST(CarTailLightTest, BrightFromTheFirstBrakeFrameDimOnlyOnceTheValueIsBackAtZero) {
  CamRig rig;
  rig.Build(100);
  Car car = MakeCar(rig.e, "car");
  UIController& brake = Button(rig.e, Type::BRAKE);
  EXPECT_EQ(Emission(car), (engine::Color{0.5f, 0, 0, 1})) << "authored emission before any event";
  rig.Frame();
  EXPECT_EQ(Emission(car), (engine::Color{1, 0, 0, 1})) << "dim at 0";
  ui::SendPointerDown(brake.gameObject());
  rig.Frame();
  // Bright is five times the dim colour in all four channels, alpha included. It does not scale
  // with the value, which is still small after a single frame.
  EXPECT_EQ(Emission(car), (engine::Color{5, 0, 0, 5}));
  for (int i = 0; i < 30; ++i) rig.Frame();
  ui::SendPointerUp(brake.gameObject());
  int brightFrames = 0;
  while (brake.input > 0) {
    rig.Frame();
    // The frame that brings the value to 0 also dims the lights, so it is left out of the bright
    // check. From 1, at 5/60 a frame, the fall takes about 12 frames.
    if (brake.input > 0) {
      ++brightFrames;
      EXPECT_EQ(Emission(car), (engine::Color{5, 0, 0, 5}));
    }
  }
  EXPECT_EQ(Emission(car), (engine::Color{1, 0, 0, 1}));
  EXPECT_LE(brightFrames, 12) << "a fifth of a second at gravity 5";
}

TEST(CarTailLightTest, OtherButtonTypesNeverChangeTheMaterial) {
  CamRig rig;
  rig.Build(100);
  Car car = MakeCar(rig.e, "car");
  // The buttons are all held down, so the controller hears values above 0 and has to tell them
  // apart by type alone.
  for (Type t : {Type::GAS, Type::HANDLING_LEFT, Type::HANDLING_RIGHT, Type::NOS, Type::HEADLIGHT}) {
    UIController& b = Button(rig.e, t);
    ui::SendPointerDown(b.gameObject());
  }
  for (int i = 0; i < 20; ++i) rig.Frame();
  EXPECT_EQ(Emission(car), (engine::Color{0.5f, 0, 0, 1}));
}

TEST(CarTailLightTest, AnIndexOutsideTheMaterialsOrNoMeshLeavesTheLightsAlone) {
  CamRig rig;
  rig.Build(100);
  // Each mesh carries one material, so 0 is the only valid index; 1 is just past the end and -1 is
  // below the start.
  Car high = MakeCar(rig.e, "high", 1);
  Car negative = MakeCar(rig.e, "negative", -1);
  Car bare = MakeCar(rig.e, "bare", 0, false);
  ui::SendPointerDown(Button(rig.e, Type::BRAKE).gameObject());
  for (int i = 0; i < 5; ++i) rig.Frame();
  EXPECT_EQ(high.controller->mat, nullptr);
  EXPECT_EQ(negative.controller->mat, nullptr);
  EXPECT_EQ(bare.controller->mat, nullptr);
  EXPECT_EQ(Emission(high), (engine::Color{0.5f, 0, 0, 1}));
  EXPECT_EQ(Emission(negative), (engine::Color{0.5f, 0, 0, 1}));
}

TEST(CarTailLightTest, ASharedMaterialLightsEveryRendererThatUsesIt) {
  CamRig rig;
  rig.Build(100);
  Car car = MakeCar(rig.e, "car");
  auto& trailer = rig.e.CreateObject("trailer").AddComponent<engine::Renderer>();
  // Copies the list, not the materials in it, so both renderers point at the same material.
  trailer.sharedMaterials = car.lights->sharedMaterials;
  UIController& brake = Button(rig.e, Type::BRAKE);
  ui::SendPointerDown(brake.gameObject());
  rig.Frame();
  EXPECT_EQ(trailer.sharedMaterial()->GetColor("_EmissionColor"), (engine::Color{5, 0, 0, 5}));
  // Disabled before the release, so the controller misses the falling values and the final 0 that
  // would have dimmed the lights.
  car.controller->SetEnabled(false);
  ui::SendPointerUp(brake.gameObject());
  for (int i = 0; i < 30; ++i) rig.Frame();
  ASSERT_EQ(brake.input, 0);
  EXPECT_EQ(Emission(car), (engine::Color{5, 0, 0, 5})) << "nothing restores the emission when disabled";
}

}  // namespace
