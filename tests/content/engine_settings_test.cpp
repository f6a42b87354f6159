#include <gtest/gtest.h>

#include "content/default_settings.h"
#include "platform/engine/engine_def.h"

namespace {

// The build declares the engine's keys with the engine's own defaults, apart from what is the
// game's to choose: its name and version, and the device it describes in headless runs.
TEST(EngineSettings, TheBuildDeclaresTheEnginesDefaultsWhereItHasNoReasonToDiffer) {
  const engine::EngineDef engineDefaults = engine::DefaultEngineDef();
  const engine::EngineDef build = engine::ReadEngineDef(content::DefaultSettings());
  EXPECT_EQ(build.platform, engineDefaults.platform);
  EXPECT_EQ(build.developmentBuild, engineDefaults.developmentBuild);
  EXPECT_EQ(build.deviceId, engineDefaults.deviceId);
  EXPECT_EQ(build.graphicsTier, engineDefaults.graphicsTier);
  EXPECT_EQ(build.screenWidth, engineDefaults.screenWidth);
  EXPECT_EQ(build.screenHeight, engineDefaults.screenHeight);
  EXPECT_EQ(build.processorType, engineDefaults.processorType);
  EXPECT_EQ(build.processorCount, engineDefaults.processorCount);
  EXPECT_EQ(build.systemMemoryMB, engineDefaults.systemMemoryMB);
  EXPECT_EQ(build.qualityLevel, engineDefaults.qualityLevel);
  EXPECT_EQ(build.randomSeed, engineDefaults.randomSeed);
  EXPECT_EQ(build.taskThreads, engineDefaults.taskThreads);

  EXPECT_EQ(build.applicationIdentifier, "com.vexlomstudio.nightlane");
  EXPECT_EQ(build.applicationVersion, NIGHTLANE_VERSION);
}

}  // namespace
