#include "platform/session/local_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/store/temp_dir.h"

namespace {

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// A first run makes its push token and device identifier on threads of their own beside the key:
// each file is whole and holds what the session uses, and the next run finds the same.
TEST(LocalSessionThreads, AFirstRunMakesItsInstallationFilesSideBySideAndTheNextRunReadsThem) {
  store_test::TempDir dir;
  session::LocalSessionDef def;
  def.dataDir = dir.Path();
  def.push = true;
  std::string token, device;
  {
    session::LocalSession first(engine::Settings{}, def);
    token = first.push->Token();
    device = first.engine->app().deviceUniqueIdentifier();
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(device.size(), 32u);
    EXPECT_EQ(FirstLine(dir / "push_token"), token);
    EXPECT_EQ(FirstLine(dir / "device_id"), device);
    EXPECT_EQ(std::filesystem::file_size(dir / "prefs.key"), 32u);
    first.prefs->Encrypted().SetInt("Currency", 5000);
  }
  session::LocalSession next(engine::Settings{}, def);
  EXPECT_EQ(next.push->Token(), token);
  EXPECT_EQ(next.engine->app().deviceUniqueIdentifier(), device);
  EXPECT_EQ(next.prefs->Encrypted().GetInt("Currency"), 5000);
}

// A device identifier given in the settings makes no file.
TEST(LocalSessionThreads, ASetDeviceIdentifierMakesNoFile) {
  store_test::TempDir dir;
  session::LocalSessionDef def;
  def.dataDir = dir.Path();
  engine::Settings settings;
  settings.Declare("deviceId", std::string("dev-ABC"));
  session::LocalSession s(std::move(settings), def);
  EXPECT_EQ(s.engine->app().deviceUniqueIdentifier(), "dev-ABC");
  EXPECT_FALSE(std::filesystem::exists(dir / "device_id"));
}

}  // namespace
