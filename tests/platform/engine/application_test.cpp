#include "platform/engine/application.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/log.h"

namespace {

namespace fs = std::filesystem;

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
  fs::path dir = fs::temp_directory_path() / ("nightlane-app-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  engine::Settings s = DeviceSettings();
  std::string first = engine::Application(s, dir).deviceUniqueIdentifier();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(engine::Application(s, dir).deviceUniqueIdentifier(), first);
  EXPECT_NE(engine::Application(s, dir / "other").deviceUniqueIdentifier(), first);
  fs::remove_all(dir);
}

TEST(Application, OpenUrlRecordsAndLogsTheAddress) {
  engine::Settings s = DeviceSettings();
  engine::Application app(s, {});
  engine::LogCapture log;
  app.OpenURL("https://example.com/page?id=1");
  EXPECT_EQ(app.openedUrls(), (std::vector<std::string>{"https://example.com/page?id=1"}));
  EXPECT_TRUE(log.Contains("open url: https://example.com/page?id=1"));
  EXPECT_FALSE(app.quitRequested());
  app.Quit();
  EXPECT_TRUE(app.quitRequested());
}

}  // namespace
