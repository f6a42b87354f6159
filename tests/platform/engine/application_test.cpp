/*
 * Checks the application object that answers questions about the build, the device and the quality
 * level. Its facts come from the settings handed to the constructor, with the machine itself
 * filling in processor and memory values, and a directory gives each installation its identifier.
 * Opening an address, quitting and refusing a quality level leave a record or a log line, which
 * the tests read back.
 */
#include "platform/engine/application.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/log.h"
#include "platform/engine/machine_info.h"

namespace {

namespace fs = std::filesystem;

// Declares only part of what an application can report, so tests can add the rest or check what an
// undeclared fact reads as.
engine::Settings DeviceSettings() {
  engine::Settings s;
  s.Declare("applicationVersion", std::string("2.0.1"));
  s.Declare("platform", std::string("IPhonePlayer"));
  s.Declare("developmentBuild", true);
  s.Declare("deviceId", std::string(""));
  s.Declare("graphicsTier", 1);
  s.Declare("deviceModel", std::string("Phone 9"));
  s.Declare("systemMemoryMB", 4096);
  return s;
}

TEST(Application, FactsComeFromSettings) {
  engine::Settings s = DeviceSettings();
  s.Set("deviceId", std::string("fixed-id"));
  engine::Application app(s, {});
  EXPECT_EQ(app.version(), "2.0.1");
  EXPECT_TRUE(app.isApplePlatform());
  EXPECT_TRUE(app.isDevelopmentBuild());
  EXPECT_EQ(app.deviceUniqueIdentifier(), "fixed-id");
  EXPECT_EQ(app.graphicsTier(), 0);  // tier 1, in the engine's numbering
  EXPECT_EQ(app.systemInfo().deviceModel, "Phone 9");
  EXPECT_EQ(app.systemInfo().systemMemorySizeMB, 4096);
  EXPECT_EQ(app.systemInfo().graphicsMemorySizeMB, 0);  // undeclared facts read empty
}

TEST(Application, DeviceIdentifierIsStablePerInstallation) {
  // The process id keeps test runs going on at the same time out of each other's directory, and
  // the removal clears anything an earlier process with the same id left behind.
  fs::path dir = fs::temp_directory_path() / ("nightlane-app-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  engine::Settings s = DeviceSettings();
  std::string first = engine::Application(s, dir).deviceUniqueIdentifier();
  EXPECT_EQ(first.size(), 32u);
  // The first application was a temporary and is already gone, so only the settings and the
  // directory can bring the same identifier back. A different directory counts as another
  // installation.
  EXPECT_EQ(engine::Application(s, dir).deviceUniqueIdentifier(), first);
  EXPECT_NE(engine::Application(s, dir / "other").deviceUniqueIdentifier(), first);
  fs::remove_all(dir);
}

TEST(Application, OpenUrlRecordsAndLogsTheAddress) {
  engine::Settings s = DeviceSettings();
  engine::Application app(s, {});
  // The capture must exist before the call whose log line it is to hold.
  engine::LogCapture log;
  app.OpenURL("https://example.com/page?id=1");
  EXPECT_EQ(app.openedUrls(), (std::vector<std::string>{"https://example.com/page?id=1"}));
  EXPECT_TRUE(log.Contains("open url: https://example.com/page?id=1"));
  EXPECT_FALSE(app.quitRequested());
  // Quitting only raises a flag here; the test carries on and reads it.
  app.Quit();
  EXPECT_TRUE(app.quitRequested());
}

TEST(Application, QualityLevelsAreLowMediumHighAndRefuseOtherIndices) {
  engine::Settings s = DeviceSettings();
  engine::Application app(s, {});
  EXPECT_EQ(app.qualityLevelNames(), (std::vector<std::string>{"Low", "Medium", "High"}));
  EXPECT_EQ(app.GetQualityLevel(), 2);

  // The second argument says whether costly changes may be applied too, and the application
  // remembers the last answer.
  EXPECT_TRUE(app.SetQualityLevel(0, false));
  EXPECT_EQ(app.GetQualityLevel(), 0);
  EXPECT_FALSE(app.expensiveChangesApplied());
  EXPECT_TRUE(app.SetQualityLevel(1, true));
  EXPECT_TRUE(app.expensiveChangesApplied());

  // Tries the index just below the range, the one just above it and one far off. The level must
  // stay at 1, the last accepted value.
  for (int refused : {-1, 3, 100}) {
    SCOPED_TRACE(refused);
    // A fresh capture for each index lets the test demand exactly one line per refusal.
    engine::LogCapture log;
    EXPECT_FALSE(app.SetQualityLevel(refused, true));
    EXPECT_EQ(app.GetQualityLevel(), 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "SetQualityLevel: " + std::to_string(refused) + " is not a quality level (0 to 2)");
  }
}

TEST(Application, StartingQualityLevelComesFromItsSettingWithinTheLevels) {
  engine::Settings s = DeviceSettings();
  s.Declare("qualityLevel", 0);
  EXPECT_EQ(engine::Application(s, {}).GetQualityLevel(), 0);
  s.Set("qualityLevel", 3);
  // Catching by hand rather than only expecting a throw lets the test check the message, and the
  // failure added inside reports a constructor that accepts the value.
  try {
    engine::Application app(s, {});
    ADD_FAILURE() << "a quality level outside the levels was accepted";
  } catch (const engine::SettingsError& e) {
    EXPECT_STREQ(e.what(), "setting \"qualityLevel\" must be a quality level from 0 to 2, got 3");
  }
}

TEST(Application, ProcessorAndMemoryComeFromTheMachineUnlessASettingNamesThem) {
  engine::Settings s = DeviceSettings();  // names the memory, not the processor
  s.Declare("processorType", std::string(""));
  // A processor count of 0 stands for no answer, so the machine's own count is used; the same goes
  // for the memory size set to 0 further down.
  s.Declare("processorCount", 0);
  s.Declare("supportsShadows", true);
  s.Declare("graphicsDeviceType", std::string("Vulkan"));
  engine::Application app(s, {});
  const engine::MachineInfo machine = engine::ReadMachineInfo();
  EXPECT_EQ(app.systemInfo().processorType, machine.processorName);
  EXPECT_EQ(app.systemInfo().processorCount, machine.processorCount);
  EXPECT_GT(app.systemInfo().processorCount, 0);
  EXPECT_EQ(app.systemInfo().systemMemorySizeMB, 4096);
  EXPECT_TRUE(app.systemInfo().supportsShadows);
  // This one is not declared, so it reads false, unlike the shadows declared above.
  EXPECT_FALSE(app.systemInfo().supportsComputeShaders);
  EXPECT_EQ(app.systemInfo().graphicsDeviceType, "Vulkan");

  s.Set("processorType", std::string("Test CPU"));
  s.Set("processorCount", 3);
  s.Set("systemMemoryMB", 0);
  engine::Application named(s, {});
  EXPECT_EQ(named.systemInfo().processorType, "Test CPU");
  EXPECT_EQ(named.systemInfo().processorCount, 3);
  EXPECT_EQ(named.systemInfo().systemMemorySizeMB, machine.memoryMB);
}

}  // namespace
