#include <gtest/gtest.h>

#include <string>

#include "content/default_settings.h"
#include "text_setting_cases.h"
#include "platform/engine/engine_def.h"

namespace {

// The build declares the engine's keys with the engine's own defaults, apart from what is the
// game's to choose: its name and version, and the device it describes in headless runs. The whole
// definitions are compared, so a field added to EngineDef is covered without touching this test.
TEST(EngineSettings, TheBuildDeclaresTheEnginesDefaultsWhereItHasNoReasonToDiffer) {
  engine::EngineDef expected = engine::DefaultEngineDef();
  expected.applicationIdentifier = "com.vexlomstudio.nightlane";
  expected.applicationVersion = NIGHTLANE_VERSION;
  expected.deviceModel = "Headless Device";
  expected.operatingSystem = "Android OS 14 / API-34";
  expected.graphicsDeviceName = "Headless GPU";
  expected.graphicsMemoryMB = 2048;
  expected.graphicsDeviceType = "Null";
  expected.graphicsDeviceVersion = "Null Device 1.0";
  expected.supportsShadows = true;
  EXPECT_TRUE(engine::ReadEngineDef(content::DefaultSettings()) == expected);
}

// The tweens' default ease is checked at start like every other setting: a name the tween library
// does not know stops the start naming the setting, instead of a log line and another ease mid-run.
TEST(EngineSettings, TheDefaultEaseMustBeAnEaseTheTweensKnow) {
  const content_test::TextSettingCase cases[] = {
      {"OutQuad", ""},
      {"InOutSine", ""},
      {"Linear", ""},
      {"Bogus", "setting \"tweenDefaultEase\" has \"Bogus\", which is not an ease (OutQuad, InOutSine, Linear, …)"},
      {"outquad", "has \"outquad\", which is not an ease"},
      {"", "has \"\", which is not an ease"},
  };
  content_test::ExpectTextSettingCases("tweenDefaultEase", cases);
}

}  // namespace
