/*
 * Checks that ResolutionChanger sets the target frame rate in every build, and that its debug
 * panel, information lines and FPS toggle work only in development builds. BuildPanel creates the
 * scene, wires the button to FPSOnClick and runs one frame, so the start code has finished before
 * a test looks. The toggle keeps the stored ShowFPS value, the overlay and the button colour in
 * step. The last tests drive the overlay's FPSCounter through the same scene and check that it
 * measures real time.
 */
#include "graphics/resolution_changer.h"

#include <gtest/gtest.h>

#include "graphics/settings_screen.h"
#include "platform/engine/application.h"
#include "platform/ui/fps_counter.h"

namespace {

using graphics_test::Device;
using graphics_test::kOff;
using graphics_test::kOn;
using graphics_test::kSceneColour;
using graphics_test::SettingsScreen;

struct Panel {
  ResolutionChanger* changer;
  engine::GameObject* debugPanel;
  ui::Button* fpsButton;
  ui::Text* hardwareTier;
  ui::Text* screenResolution;
  ui::Text* systemInfo;
  // Tests that build without an overlay must not touch this pointer.
  engine::GameObject* overlay;  // null when the scene has none
};

Panel BuildPanel(SettingsScreen& screen, int targetFPS = -1, bool withOverlay = true) {
  Panel p{};
  screen.Build([&](engine::Engine& e) {
    if (withOverlay) {
      p.overlay = &e.CreateObject("afps");
      p.overlay->AddComponent<ui::Text>();
      p.overlay->AddComponent<ui::FPSCounter>();
    }
    p.debugPanel = &e.CreateObject("debugPanel");
    p.fpsButton = &screen.Button("FPSOnClick", p.debugPanel);
    auto text = [&](const char* name) {
      // The texts are children of the debug panel, so hiding the panel hides them as well.
      return &e.CreateObject(name, &p.debugPanel->transform()).AddComponent<ui::Text>();
    };
    p.hardwareTier = text("hardwareTier");
    p.screenResolution = text("screenResolution");
    p.systemInfo = text("systemInfo");
    p.changer = &e.CreateObject("ResolutionChanger").AddComponent<ResolutionChanger>();
    p.changer->targetFPS = targetFPS;
    p.changer->debugPanel = p.debugPanel;
    p.changer->enabledColor = kOn;
    p.changer->disabledColor = kOff;
    p.changer->fpsButton = p.fpsButton;
    p.changer->hardwareTier = p.hardwareTier;
    p.changer->screenResolution = p.screenResolution;
    p.changer->systemInfo = p.systemInfo;
    // The listener captures a Ref and checks it on each press, so it never calls a component that
    // has gone.
    const engine::Ref<ResolutionChanger> target = p.changer;
    p.fpsButton->onClick.AddSceneListener(ui::UnityAction::From([target] {
      if (ResolutionChanger* c = target.Get()) c->FPSOnClick();
    }));
  });
  screen.Frame();
  return p;
}

TEST(ResolutionChanger, OutsideDebugBuildsOnlyTheFrameRateIsSetAndThePanelHidden) {
  SettingsScreen screen(Device{.developmentBuild = false});
  Panel p = BuildPanel(screen, 60);
  EXPECT_EQ(screen.e().app().targetFrameRate, 60);
  EXPECT_FALSE(p.debugPanel->activeSelf());
  // nullopt means that the key was never written, which is stricter than a stored 0.
  EXPECT_EQ(SettingsScreen::Stored("ShowFPS"), std::nullopt);

  // The methods are called directly, as the hidden panel's button cannot be relied on here; in
  // such a build both must return without storing, writing text or colouring.
  p.changer->FPSOnClick();
  p.changer->ScreenResolutionCheck();
  screen.Frame();
  EXPECT_EQ(SettingsScreen::Stored("ShowFPS"), std::nullopt);
  EXPECT_EQ(p.screenResolution->text, "");
  EXPECT_EQ(p.hardwareTier->text, "");
  EXPECT_EQ(SettingsScreen::ColourOf(*p.fpsButton), kSceneColour);
}

TEST(ResolutionChanger, TheDefaultTargetIsThePlatformRateInEveryBuild) {
  for (bool dev : {false, true}) {
    SettingsScreen screen(Device{.developmentBuild = dev});
    // The rate is moved to 30 first, so the -1 below shows that the component really wrote its
    // default.
    screen.e().app().targetFrameRate = 30;
    BuildPanel(screen);
    EXPECT_EQ(screen.e().app().targetFrameRate, -1) << dev;
  }
}

TEST(ResolutionChanger, InADebugBuildWithNothingStoredTheOverlayStartsHidden) {
  SettingsScreen screen;
  Panel p = BuildPanel(screen);
  // The key was missing, so the 0 was written at the start; the overlay and colour checks below
  // follow from it.
  EXPECT_EQ(SettingsScreen::Stored("ShowFPS"), 0);
  EXPECT_TRUE(p.debugPanel->activeSelf());
  EXPECT_FALSE(p.overlay->activeSelf());
  EXPECT_EQ(SettingsScreen::ColourOf(*p.fpsButton), kOff);
}

TEST(ResolutionChanger, TwoPressesBringTheOverlayAndTheColourBack) {
  SettingsScreen screen;
  Panel p = BuildPanel(screen);
  p.fpsButton->Press();
  EXPECT_EQ(SettingsScreen::Stored("ShowFPS"), 1);
  EXPECT_TRUE(p.overlay->activeSelf());
  EXPECT_EQ(SettingsScreen::ColourOf(*p.fpsButton), kOn);
  p.fpsButton->Press();
  EXPECT_EQ(SettingsScreen::Stored("ShowFPS"), 0);
  EXPECT_FALSE(p.overlay->activeSelf());
  EXPECT_EQ(SettingsScreen::ColourOf(*p.fpsButton), kOff);
}

TEST(ResolutionChanger, AStoredValueOutsideZeroAndOneLeavesOverlayAndColour) {
  SettingsScreen screen({}, {{"ShowFPS", 5}});
  Panel p = BuildPanel(screen);
  // 5 is neither on nor off, so the press has nothing to flip: the overlay stays visible and the
  // button keeps the colour the scene gave it.
  p.fpsButton->Press();
  EXPECT_EQ(SettingsScreen::Stored("ShowFPS"), 5);
  EXPECT_TRUE(p.overlay->activeSelf());
  EXPECT_EQ(SettingsScreen::ColourOf(*p.fpsButton), kSceneColour);
}

TEST(ResolutionChanger, WithoutAnOverlayThePressStillFlipsTheValueAndColour) {
  SettingsScreen screen;
  Panel p = BuildPanel(screen, -1, /*withOverlay=*/false);
  // Instance is shared by the whole program. A counter left from an earlier test would give the
  // press an overlay after all, so the test stops here if there is one.
  ASSERT_EQ(ui::FPSCounter::Instance(), nullptr);
  p.fpsButton->Press();
  EXPECT_EQ(SettingsScreen::Stored("ShowFPS"), 1);
  EXPECT_EQ(SettingsScreen::ColourOf(*p.fpsButton), kOn);
}

TEST(ResolutionChanger, LinesShowScreenTierAndSystemInformation) {
  SettingsScreen screen;
  Panel p = BuildPanel(screen);
  EXPECT_EQ(p.screenResolution->text, "Screen: 1080x1920");
  // The device facts count tiers from 1 and the engine from 0, so the default tier 2 is engine
  // tier 1, which is named TIER2.
  EXPECT_EQ(p.hardwareTier->text, "Hardware: TIER2");
  EXPECT_EQ(p.systemInfo->text,
            "<b>SYSTEM INFO:</b>\nCPU: Test CPU\nRAM: 3712 MB\nGPU: Test GPU\nVRAM: 1024 MB\nGPU API: Vulkan\n"
            "GPU Driver: Vulkan 1.3.2\nGPU Multi-Thread: True\nCompute Shader: False\nSupport Shadows: True\n");
}

TEST(ResolutionChanger, TierNamesFollowTheEnginesTiers) {
  // Engine tiers 0 to 2 have names; outside that range the bare number is returned, without the
  // TIER prefix.
  const std::pair<int, const char*> cases[] = {{0, "TIER1"}, {1, "TIER2"}, {2, "TIER3"}, {3, "3"}, {-1, "-1"}};
  for (const auto& [tier, name] : cases) EXPECT_EQ(ResolutionChanger::TierName(tier), name) << tier;
  for (int tier : {1, 3}) {
    SettingsScreen screen(Device{.graphicsTier = tier});
    EXPECT_EQ(BuildPanel(screen).hardwareTier->text, "Hardware: TIER" + std::to_string(tier));
  }
}

TEST(FPSCounter, ShowsFramesPerSecondOfRealTimeTwiceASecond) {
  SettingsScreen screen;
  Panel p = BuildPanel(screen);
  // With nothing stored the overlay starts hidden, so it is switched on by hand for the counter to
  // run.
  p.overlay->SetActive(true);
  screen.e().time().timeScale = 0.25f;  // game time does not matter
  // 40 frames of 1/60 s are about 0.67 s, enough for one half-second refresh but not for a second.
  for (int i = 0; i < 40; ++i) screen.Frame();
  EXPECT_EQ(p.overlay->GetComponent<ui::Text>()->text, "FPS: 60");
  EXPECT_EQ(ui::FPSCounter::Instance(), p.overlay->GetComponent<ui::FPSCounter>());
}

// A window host whose fixed 60 Hz steps are drawn only 30 times a second shows 30, not the step.
TEST(FPSCounter, CountsTheHostsWallClockFramesNotTheLogicStep) {
  SettingsScreen screen;
  Panel p = BuildPanel(screen);
  p.overlay->SetActive(true);
  // The first argument is the logic step and the second the wall-clock time. 20 ticks make 0.67 s
  // of real time but only 0.33 s of logic, so a counter running on the step would not have reached
  // half a second.
  for (int i = 0; i < 20; ++i) screen.e().Tick(1 / 60.0f, 1 / 30.0f);
  EXPECT_EQ(p.overlay->GetComponent<ui::Text>()->text, "FPS: 30");
}

}  // namespace
