#include "platform/session/local_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/store/temp_dir.h"

namespace {

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// A first run makes its key, push token and device identifier in memory and uses them at once;
// the engine's pool stores them while the database is made and the menu starts. By the first save
// every file is whole and holds what the session uses, none is left as a temporary, and the next
// run finds the same.
TEST(LocalSessionThreads, AFirstRunStoresItsInstallationFilesByItsFirstSaveAndTheNextRunReadsThem) {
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
    EXPECT_TRUE(first.prefs->Encrypted().SetInt("Currency", 5000));
    EXPECT_EQ(first.prefs->Encrypted().GetInt("Currency"), 5000);
    ASSERT_TRUE(first.prefs->Engine().Save());
    EXPECT_EQ(FirstLine(dir / "push_token"), token);
    EXPECT_EQ(FirstLine(dir / "device_id"), device);
    EXPECT_EQ(std::filesystem::file_size(dir / "prefs.key"), 32u);
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  session::LocalSession next(engine::Settings{}, def);
  EXPECT_EQ(next.push->Token(), token);
  EXPECT_EQ(next.engine->app().deviceUniqueIdentifier(), device);
  EXPECT_EQ(next.prefs->Encrypted().GetInt("Currency"), 5000);
}

// A first run whose game never saves still leaves every file stored: the session settles them as it
// ends.
TEST(LocalSessionThreads, AFirstRunWhoseGameNeverSavesStillStoresItsFiles) {
  store_test::TempDir dir;
  session::LocalSessionDef def;
  def.dataDir = dir.Path();
  def.push = true;
  std::string token;
  {
    session::LocalSession first(engine::Settings{}, def);
    token = first.push->Token();
    EXPECT_FALSE(first.Shutdown());
  }
  EXPECT_EQ(FirstLine(dir / "push_token"), token);
  EXPECT_EQ(std::filesystem::file_size(dir / "prefs.key"), 32u);
  EXPECT_EQ(FirstLine(dir / "device_id").size(), 32u);
}

// Files an earlier run left beside a missing database (it was deleted, or never saved) are kept as
// they are: the key above all, since values sealed under it would otherwise be lost.
TEST(LocalSessionThreads, AFirstRunKeepsTheFilesAnEarlierRunLeft) {
  store_test::TempDir dir;
  session::LocalSessionDef def;
  def.dataDir = dir.Path();
  def.push = true;
  std::string key;
  {
    session::LocalSession earlier(engine::Settings{}, def);
    earlier.prefs->Encrypted().SetString("Name", "kept");
  }
  {
    std::ifstream in(dir / "prefs.key", std::ios::binary);
    key.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string token = FirstLine(dir / "push_token"), device = FirstLine(dir / "device_id");
  // The database goes back to the first run's state, with one value sealed under the old key.
  {
    session::LocalSession again(engine::Settings{}, def);
    EXPECT_EQ(again.prefs->Encrypted().GetString("Name"), "kept");
  }
  std::filesystem::remove(dir / "prefs.db");
  session::LocalSession next(engine::Settings{}, def);
  std::ifstream in(dir / "prefs.key", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), key);
  EXPECT_EQ(next.push->Token(), token);
  EXPECT_EQ(next.engine->app().deviceUniqueIdentifier(), device);
  EXPECT_EQ(FirstLine(dir / "push_token"), token);
  EXPECT_EQ(FirstLine(dir / "device_id"), device);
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
