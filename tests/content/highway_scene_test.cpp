// The two highway scenes as the build makes them: one builder, day and night told apart by data.
#include <gtest/gtest.h>

#include <memory>

#include "cameras/gameplay_cam_controller.h"
#include "cameras/gameplay_ui_fold.h"
#include "content/default_settings.h"
#include "content/scenes.h"
#include "highway/car_tail_light_emissive_controller.h"
#include "highway/road_pooling.h"
#include "highway/ui_controller.h"
#include "platform/cams/camera_brain.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/racing/gameplay_handler.h"
#include "platform/racing/player_car_catalogue.h"
#include "platform/racing/touch_input.h"

namespace {

constexpr float kFrame = 1 / 60.f;

// Members are initialised in declaration order, so the log capture exists before the engine is
// constructed and is destroyed after it. That is what lets the tests look for messages written
// while the scene is built.
struct Built {
  engine::LogCapture log;
  engine::Engine e{content::DefaultSettings()};
  explicit Built(int variant) {
    content::CreateCarCatalogue(e);
    content::BuildHighwayScene(e, variant);
    // The first frame belongs to the setup, because the player's car spawns in it and the checks
    // on the camera's handler and the touch input's vehicle depend on that.
    e.Tick(kFrame);
  }
};

TEST(HighwaySceneTest, EitherVariantHoldsTheWholeRigWiredAsTheGameNeedsIt) {
  for (int variant : {0, 1}) {
    SCOPED_TRACE(variant);
    // Each pass builds its own engine and destroys it before the next, so the second variant never
    // sees the first one's objects.
    Built b(variant);
    engine::Engine& e = b.e;
    auto* pool = e.FindObjectOfType<RoadPooling>();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->roadAmountInPool, 10);
    // Twenty roads are the pool amount of 10 for each of the two templates, and at a length of 100
    // each they add up to the 2000 logged below.
    EXPECT_EQ(pool->roads.size(), 20u);
    EXPECT_EQ(pool->roadLength, (std::vector<float>{100, 100})) << "templates of one length";
    EXPECT_NE(pool->reflectionProbe.Get(), nullptr);
    EXPECT_EQ(b.log.Count("road length: 100"), 2u);
    EXPECT_TRUE(b.log.Contains("Full road size: 2000"));

    auto* cam = GameplayCamController::Instance();
    ASSERT_NE(cam, nullptr);
    for (auto* c : {cam->tpsCamera.Get(), cam->comCamera.Get(), cam->orbitCamera.Get(), cam->introTopCam.Get(),
                    cam->introBottomCam.Get()})
      EXPECT_NE(c, nullptr);
    EXPECT_NE(cam->orbitCamTrackedDolly.Get(), nullptr);
    EXPECT_NE(cam->introBottomCamNoise.Get(), nullptr);
    ASSERT_NE(cam->introCutSceneDirector.Get(), nullptr);
    EXPECT_EQ(cam->introCutSceneDirector->duration, 5);
    // Only one tick of 1/60 has passed, so a cutscene of duration 5 must still be running.
    EXPECT_EQ(cam->introCutSceneDirector->state(), cams::PlayState::Playing);
    EXPECT_NE(cam->playerHandler.Get(), nullptr) << "the car spawned on the first frame";
    EXPECT_NE(e.FindObjectOfType<cams::CameraBrain>(), nullptr);

    // The search by type leaves out the inactive NOS button, which is why that one is looked up
    // with FindAny, whose result may be inactive.
    const auto buttons = e.FindObjectsOfType<UIController>();
    ASSERT_EQ(buttons.size(), 5u) << "NOS hidden: the car has no NOS bought";
    ASSERT_NE(e.FindAny("NOS"), nullptr);
    EXPECT_FALSE(e.FindAny("NOS")->activeSelf());
    for (UIController* button : buttons) EXPECT_EQ(button->gameObject().name(), TypeName(button->type));
    auto* input = e.FindObjectOfType<racing::TouchInput>();
    ASSERT_NE(input, nullptr);
    // The hidden NOS button must be wired as well: being inactive does not excuse a null
    // reference.
    EXPECT_TRUE(input->gasButton && input->brakeButton && input->leftButton && input->rightButton && input->nosButton &&
                input->headlightButton);
    // The touch input and the camera's player handler must lead to the same vehicle, or the
    // buttons would drive a car other than the one the handler holds.
    EXPECT_EQ(input->vehicle.Get(), cam->playerHandler->vehicleController.Get());

    auto* fold = e.FindObjectOfType<GameplayUIFold>();
    ASSERT_NE(fold, nullptr);
    EXPECT_TRUE(fold->leftTransform && fold->rightTransform && fold->bottomTransform && fold->cinematicTop &&
                fold->cinematicBottom && fold->screenFader && fold->screenFaderParent);
    EXPECT_NE(e.FindObjectOfType<racing::GameplayHandler>()->raceStartEvent, nullptr);
    EXPECT_NE(e.Find("SwitchCam"), nullptr);
    EXPECT_NE(e.Find("BackToMenu"), nullptr);
  }
}

TEST(HighwaySceneTest, DayAndNightDifferInTheirDataOnly) {
  // Both scenes are alive at once, so each lookup goes through its own engine and not through a
  // static Instance().
  Built day(0), night(1);
  auto* dayProbe = day.e.FindObjectOfType<RoadPooling>()->reflectionProbe.Get();
  auto* nightProbe = night.e.FindObjectOfType<RoadPooling>()->reflectionProbe.Get();
  EXPECT_GT(dayProbe->intensity, nightProbe->intensity);
  auto asphalt = [](engine::Engine& e) {
    return e.FindPath("All Roads/RoadA (Clone)/asphalt")->GetComponent<engine::Renderer>()->sharedMaterial()->GetColor("_Color");
  };
  EXPECT_FALSE(asphalt(day.e) == asphalt(night.e));
  // Equal counts after the same single tick show that neither variant builds an object the other
  // lacks.
  EXPECT_EQ(day.e.ObjectCount(), night.e.ObjectCount());
}

TEST(HighwaySceneTest, EveryCatalogueCarCarriesItsTailLights) {
  engine::Engine e(content::DefaultSettings());
  // No scene is built and no frame runs here, so the checks see the catalogue's cars as they were
  // created, not spawned copies.
  content::CreateCarCatalogue(e);
  for (const auto& car : racing::PlayerCarCatalogue::Instance().playerCars) {
    SCOPED_TRACE(car.playerCar->name());
    auto* tail = car.playerCar->GetComponent<CarTailLightEmissiveController>();
    ASSERT_NE(tail, nullptr);
    ASSERT_NE(tail->tailLightMesh.Get(), nullptr);
    EXPECT_EQ(tail->matIndex, 0);
    EXPECT_EQ(tail->tailLightMesh->gameObject().name(), "tailLightMesh");
    EXPECT_EQ(tail->tailLightMesh->sharedMaterial()->GetColor("_EmissionColor"), (engine::Color{1, 0, 0, 1}));
  }
}

}  // namespace
