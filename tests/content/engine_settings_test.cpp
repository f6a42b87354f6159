#include <gtest/gtest.h>

#include "content/default_settings.h"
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

}  // namespace
