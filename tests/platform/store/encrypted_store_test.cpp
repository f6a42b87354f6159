#include "platform/store/encrypted_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>

#include "platform/engine/log.h"
#include "platform/store/key_file.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"

namespace {

using store::EncryptedStore;
using store::PrefsStore;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

unsigned FileMode(const std::filesystem::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

// Runs sql against the store's file while no store has it open.
void Exec(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::string Bytes(const store::ValueCipher::Key& key) { return {key.begin(), key.end()}; }

int ErrorsContaining(const engine::LogCapture& log, const std::string& part) {
  int n = 0;
  for (const engine::LogLine& line : log.Lines())
    n += line.level == engine::LogLevel::Error && line.text.find(part) != std::string::npos ? 1 : 0;
  return n;
}

TEST(EncryptedStore, ValuesRoundTripAndSurviveReopen) {
  TempDir dir;
  {
    PrefsStore prefs(dir.Path());
    auto& s = prefs.Encrypted();
    EXPECT_TRUE(s.Initialize());
    EXPECT_TRUE(s.SetInt("Currency", -12));
    EXPECT_TRUE(s.SetFloat("_MaximumSpeed", 245.75f));
    EXPECT_TRUE(s.SetString("BodyMat", "Chrome Red"));
    EXPECT_TRUE(s.SetString("Empty", ""));
  }
  PrefsStore prefs(dir.Path());
  auto& s = prefs.Encrypted();
  // Reading before Initialize() loads the existing key material on demand.
  EXPECT_FALSE(s.IsInitialized());
  EXPECT_EQ(s.GetInt("Currency"), -12);
  EXPECT_TRUE(s.IsInitialized());
  EXPECT_EQ(s.GetFloat("_MaximumSpeed"), 245.75f);
  EXPECT_EQ(s.GetString("BodyMat"), "Chrome Red");
  EXPECT_EQ(s.GetString("Empty", "default"), "");
  EXPECT_TRUE(s.HasKey("Empty"));
}

TEST(EncryptedStore, StoresNoPlainTextAndANewNonceForEveryChange) {
  TempDir dir;
  PrefsStore prefs(dir.Path());
  prefs.Encrypted().SetString("Secret", "plain-words-123");
  ASSERT_TRUE(prefs.Engine().Save());
  std::string first = prefs.Engine().GetString("Secret");
  prefs.Encrypted().SetString("Secret", "plain-words-456");
  prefs.Encrypted().SetString("Secret", "plain-words-123");
  ASSERT_TRUE(prefs.Engine().Save());
  std::string second = prefs.Engine().GetString("Secret");
  EXPECT_EQ(first.rfind("v1:", 0), 0u);
  EXPECT_NE(first, second);
  // Writing the value it already holds changes nothing: no new seal, nothing to commit.
  prefs.Encrypted().SetString("Secret", "plain-words-123");
  EXPECT_FALSE(prefs.Engine().HasPendingWrites());
  EXPECT_EQ(prefs.Engine().GetString("Secret"), second);
  EXPECT_EQ(ReadBytes(dir / "prefs.db").find("plain-words-123"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir / "prefs.db-wal").find("plain-words-123"), std::string::npos);
}

// A key's first write after a save is sealed at once; one written again is sealed when the engine
// store saves, and only while it is still theirs: a later direct write or a delete through the
// engine store stands. Nothing unsealed ever reaches the file, even when the encrypted store goes
// before the engine store that saves.
TEST(EncryptedStore, RewritesAreSealedAtSaveAndNoPlaceholderReachesTheFile) {
  TempDir dir;
  {
    store::EngineStore engine(dir / "prefs.db");
    {
      EncryptedStore s(engine, dir / "prefs.key");
      ASSERT_TRUE(s.SetInt("Currency", 650));
      EXPECT_EQ(engine.GetString("Currency").rfind("v1:", 0), 0u) << "a first write is sealed at once";
      ASSERT_TRUE(s.SetInt("Currency", 700));
      ASSERT_TRUE(s.SetString("Name", "plain-name-456"));
      ASSERT_TRUE(s.SetString("Name", "plain-name-789"));
      ASSERT_TRUE(s.SetInt("Direct", 1));
      ASSERT_TRUE(s.SetInt("Gone", 2));
      EXPECT_TRUE(engine.HasKey("Currency")) << "present at once";
      EXPECT_TRUE(engine.HasPendingWrites());
      EXPECT_EQ(s.GetInt("Currency"), 700);
      engine.SetInt("Direct", 9);
      engine.DeleteKey("Gone");
      ASSERT_TRUE(engine.Save());
      EXPECT_EQ(engine.GetString("Currency").rfind("v1:", 0), 0u);
      EXPECT_EQ(engine.GetInt("Direct"), 9);
      EXPECT_FALSE(engine.HasKey("Gone"));
      ASSERT_TRUE(s.SetInt("Currency", 800));  // sealed at once: the first write since the save
      ASSERT_TRUE(s.SetInt("Currency", 850));
    }  // gone before the engine store saves again
    ASSERT_TRUE(engine.Save());
  }
  EXPECT_EQ(ReadBytes(dir / "prefs.db").find("plain-name-789"), std::string::npos);
  PrefsStore prefs(dir.Path());
  EXPECT_EQ(prefs.Encrypted().GetInt("Currency"), 850);
  EXPECT_EQ(prefs.Encrypted().GetString("Name"), "plain-name-789");
  EXPECT_EQ(prefs.Engine().GetInt("Direct"), 9);
  for (const std::string& key : prefs.Engine().Keys()) {
    if (key == "Direct") continue;
    EXPECT_EQ(prefs.Engine().GetString(key).rfind("v1:", 0), 0u) << key << " is stored sealed";
  }
}

struct Tamper {
  const char* name;
  std::function<std::string(const std::string& currency, const std::string& other)> sql;
};

class TamperedValue : public ::testing::TestWithParam<Tamper> {};

// Each altered value reads as the default, is logged, and stays stored until overwritten.
TEST_P(TamperedValue, ReadsAsDefaultAndStaysUntilOverwritten) {
  TempDir dir;
  std::string currency;
  std::string other;
  {
    PrefsStore prefs(dir.Path());
    prefs.Encrypted().SetInt("Currency", 5000);
    prefs.Encrypted().SetInt("Other", 7);
    ASSERT_TRUE(prefs.Engine().Save());
    currency = prefs.Engine().GetString("Currency");
    other = prefs.Engine().GetString("Other");
  }
  Exec(dir / "prefs.db", GetParam().sql(currency, other));

  engine::LogCapture log;
  {
    PrefsStore prefs(dir.Path());
    EXPECT_EQ(prefs.Encrypted().GetInt("Currency", -1), -1);
    EXPECT_EQ(prefs.Encrypted().GetString("Currency", "d"), "d");
    EXPECT_TRUE(prefs.Encrypted().HasKey("Currency"));
    EXPECT_EQ(prefs.Encrypted().GetInt("Other"), 7);
    EXPECT_EQ(log.Count("Encrypted preferences: the value under \"Currency\" cannot be deciphered; it reads "
                        "as the default"),
              1u);
  }
  {
    PrefsStore prefs(dir.Path());
    EXPECT_TRUE(prefs.Engine().HasKey("Currency"));  // closing did not drop it
    prefs.Encrypted().SetInt("Currency", 6000);
  }
  EXPECT_EQ(PrefsStore(dir.Path()).Encrypted().GetInt("Currency"), 6000);
}

std::string FlipMiddle(std::string sealed) {
  char& c = sealed[sealed.size() / 2];
  c = c == 'A' ? 'B' : 'A';
  return sealed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TamperedValue,
    ::testing::Values(
        Tamper{"FlippedCharacter",
               [](const std::string& c, const std::string&) {
                 return "UPDATE prefs SET value = '" + FlipMiddle(c) + "' WHERE key = 'Currency'";
               }},
        Tamper{"CopiedFromAnotherKey",
               [](const std::string&, const std::string& o) {
                 return "UPDATE prefs SET value = '" + o + "' WHERE key = 'Currency'";
               }},
        Tamper{"Truncated",
               [](const std::string& c, const std::string&) {
                 return "UPDATE prefs SET value = '" + c.substr(0, c.size() - 8) + "' WHERE key = 'Currency'";
               }},
        Tamper{"PlainText",
               [](const std::string&, const std::string&) {
                 return std::string("UPDATE prefs SET value = '5000' WHERE key = 'Currency'");
               }},
        Tamper{"NotText",
               [](const std::string&, const std::string&) {
                 return std::string("UPDATE prefs SET value = 5000 WHERE key = 'Currency'");
               }}),
    [](const auto& info) { return std::string(info.param.name); });

// Opened with other key material (a replaced key file), the store's check value does not open: the
// whole database is kept aside as it was, the store starts fresh, and putting the pair back
// together by hand recovers every value.
TEST(EncryptedStore, OtherKeyMaterialKeepsTheDatabaseAsideWholeAndStartsFresh) {
  TempDir dir;
  {
    PrefsStore prefs(dir.Path());
    prefs.Encrypted().SetInt("Currency", 900);
  }
  const std::string original = ReadBytes(dir / "prefs.db");
  engine::LogCapture log;
  {
    PrefsStore prefs(dir.Path(), dir / "other.key");
    EXPECT_EQ(prefs.Encrypted().GetInt("Currency", -1), -1);
    EXPECT_TRUE(prefs.Engine().Keys() == std::vector<std::string>{EncryptedStore::kCheckKey});
  }
  std::vector<std::filesystem::path> kept;  // the database itself, without its -wal/-shm
  for (const auto& p : store_test::FilesStartingWith(dir.Path(), "prefs.db.damaged-"))
    if (!p.string().ends_with("-wal") && !p.string().ends_with("-shm")) kept.push_back(p);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadBytes(kept[0]), original) << "kept byte for byte";
  bool logged = false;
  for (const engine::LogLine& line : log.Lines())
    logged |= line.level == engine::LogLevel::Error && line.text.find(kept[0].string()) != std::string::npos &&
              line.text.find("check value does not open under the key in " + (dir / "other.key").string()) !=
                  std::string::npos;
  EXPECT_TRUE(logged) << "no error line names the kept copy and the cause";

  std::filesystem::rename(kept[0], dir / "prefs.db");
  EXPECT_EQ(PrefsStore(dir.Path()).Encrypted().GetInt("Currency"), 900);
}

// A -wal from another installation (another key) copied beside the database would replace its
// pages silently; the check value it brings does not open, so both files are kept aside untouched.
TEST(EncryptedStore, AForeignWalIsKeptAsideWithTheDatabaseInsteadOfBeingApplied) {
  TempDir mine, theirs;
  {
    PrefsStore prefs(mine.Path());
    prefs.Encrypted().SetInt("Currency", 900);
  }
  PrefsStore other(theirs.Path());
  other.Encrypted().SetInt("Currency", 4);
  ASSERT_TRUE(other.Engine().Save());  // a new database's first save writes the file itself
  other.Encrypted().SetInt("Currency", 5);
  ASSERT_TRUE(other.Engine().Save());  // its -wal holds the pages while it stays open
  store_test::WriteBytes(mine / "prefs.db-wal", ReadBytes(theirs / "prefs.db-wal"));
  const std::string db = ReadBytes(mine / "prefs.db"), wal = ReadBytes(mine / "prefs.db-wal");

  engine::LogCapture log;
  PrefsStore prefs(mine.Path());
  EXPECT_EQ(prefs.Encrypted().GetInt("Currency", -1), -1);
  int compared = 0;
  for (const auto& p : store_test::FilesStartingWith(mine.Path(), "prefs.db.damaged-")) {
    if (p.string().ends_with("-shm")) continue;  // the index SQLite rebuilds from the -wal
    EXPECT_EQ(ReadBytes(p), p.string().ends_with("-wal") ? wal : db) << p;
    ++compared;
  }
  EXPECT_EQ(compared, 2) << "the database and its -wal";
  EXPECT_EQ(log.Lines().back().level, engine::LogLevel::Error);
}

TEST(EncryptedStore, RepeatedInitialiseKeepsValuesAndTheKeyFile) {
  TempDir dir;
  PrefsStore prefs(dir.Path());
  auto& s = prefs.Encrypted();
  ASSERT_TRUE(s.Initialize());
  s.SetInt("Currency", 10);
  const std::string key = ReadBytes(dir / "prefs.key");
  EXPECT_EQ(key.size(), 32u);
  EXPECT_TRUE(s.Initialize());
  EXPECT_EQ(s.GetInt("Currency"), 10);
  prefs.Engine().Save();

  PrefsStore again(dir.Path());
  EXPECT_TRUE(again.Encrypted().Initialize());
  EXPECT_TRUE(again.Encrypted().Initialize());
  EXPECT_EQ(again.Encrypted().GetInt("Currency"), 10);
  EXPECT_EQ(ReadBytes(dir / "prefs.key"), key);
}

TEST(EncryptedStore, KeyFileIsReadableByItsOwnerOnly) {
  TempDir dir;
  mode_t previous = ::umask(0);
  {
    PrefsStore prefs(dir.Path(), dir / "keys" / "nested.key");
    prefs.Encrypted().Initialize();
  }
  ::umask(previous);
  EXPECT_EQ(FileMode(dir / "keys" / "nested.key"), 0600u);

  // An existing key file that others may read is restricted, not replaced.
  const std::string key = ReadBytes(dir / "keys" / "nested.key");
  ::chmod((dir / "keys" / "nested.key").c_str(), 0644);
  PrefsStore prefs(dir.Path(), dir / "keys" / "nested.key");
  EXPECT_TRUE(prefs.Encrypted().Initialize());
  EXPECT_EQ(FileMode(dir / "keys" / "nested.key"), 0600u);
  EXPECT_EQ(ReadBytes(dir / "keys" / "nested.key"), key);
}

struct BadKeyFile {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
};

class UnusableKeyFile : public ::testing::TestWithParam<BadKeyFile> {};

// The key file is never replaced: with the right file put back, every value reads again.
TEST_P(UnusableKeyFile, IsAnErrorThatTouchesNothing) {
  TempDir dir;
  const std::filesystem::path keyFile = dir / "prefs.key";
  {
    PrefsStore prefs(dir.Path());
    prefs.Encrypted().SetInt("Currency", 321);
  }
  const std::string goodKey = ReadBytes(keyFile);
  std::filesystem::remove(keyFile);
  GetParam().make(keyFile);
  const bool isFile = std::filesystem::is_regular_file(keyFile);
  const std::string badKey = isFile ? ReadBytes(keyFile) : "";

  engine::LogCapture log;
  {
    PrefsStore prefs(dir.Path());
    auto& s = prefs.Encrypted();
    EXPECT_FALSE(s.Initialize());
    EXPECT_FALSE(s.IsInitialized());
    EXPECT_EQ(s.GetInt("Currency", -1), -1);
    EXPECT_FALSE(s.SetInt("Currency", 1));
    EXPECT_FALSE(s.SetString("Other", "x"));
    EXPECT_FALSE(s.HasKey("Other"));
  }
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].text.rfind("Encrypted preferences: key file " + keyFile.string(), 0), 0u);
  EXPECT_EQ(log.Lines()[1].text,
            "Encrypted preferences: no key material, so the write of \"Currency\" and later writes are not stored");
  if (isFile) {
    EXPECT_EQ(ReadBytes(keyFile), badKey);
  }

  std::filesystem::remove_all(keyFile);
  WriteBytes(keyFile, goodKey);
  EXPECT_EQ(PrefsStore(dir.Path()).Encrypted().GetInt("Currency"), 321);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableKeyFile,
    ::testing::Values(BadKeyFile{"Empty", [](const auto& p) { WriteBytes(p, ""); }},
                      BadKeyFile{"TooShort", [](const auto& p) { WriteBytes(p, std::string(31, 'k')); }},
                      BadKeyFile{"TooLong", [](const auto& p) { WriteBytes(p, std::string(33, 'k')); }},
                      BadKeyFile{"Directory", [](const auto& p) { std::filesystem::create_directories(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncryptedStore, ValueOfAnotherTypeReadsAsDefaultAndIsLoggedOnce) {
  TempDir dir;
  PrefsStore prefs(dir.Path());
  auto& s = prefs.Encrypted();
  s.SetString("BodyMat", "Gold");
  s.SetString("Big", "2147483648");
  engine::LogCapture log;
  EXPECT_EQ(s.GetInt("BodyMat", 4), 4);
  EXPECT_EQ(s.GetInt("BodyMat", 5), 5);
  EXPECT_EQ(s.GetFloat("BodyMat", 1.5f), 1.5f);
  EXPECT_EQ(s.GetInt("Big", -3), -3);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                             "Encrypted preferences: the value under \"BodyMat\" is not an int; it reads as the default",
                             "Encrypted preferences: the value under \"Big\" is not an int; it reads as the default"}));
  s.SetErrorLogging(false);
  s.SetString("Other", "x");
  EXPECT_EQ(s.GetInt("Other", 1), 1);
  EXPECT_EQ(log.Lines().size(), 2u);
}

// A first run's key material is used from memory while its file is written elsewhere. The first
// save that commits anything waits for that writer, and stores the key itself when the writer
// could not; later saves do not wait again, and the next run reads every value under the same key.
TEST(EncryptedStoreNewKey, TheFirstSaveWaitsForTheKeyFileAndStoresItWhenItsWriterCouldNot) {
  for (const bool writerStoresIt : {true, false}) {
    SCOPED_TRACE(writerStoresIt ? "the writer stored the key" : "the writer stored nothing");
    TempDir dir;
    const store::ValueCipher::Key key = *store::KeyFile::NewKey();
    std::filesystem::path keyFile;
    int waits = 0;
    {
      PrefsStore prefs(dir.Path());
      EncryptedStore& s = prefs.Encrypted();
      keyFile = s.KeyFilePath();
      ASSERT_TRUE(s.UseNewKey(key, [&] {
        ++waits;
        if (writerStoresIt) WriteBytes(keyFile, Bytes(key));
      }));
      EXPECT_TRUE(s.IsInitialized());
      EXPECT_TRUE(s.SetInt("Currency", 5000));
      EXPECT_EQ(s.GetInt("Currency"), 5000);
      EXPECT_EQ(waits, 0) << "nothing waits for the file before a save";
      EXPECT_FALSE(std::filesystem::exists(keyFile));

      ASSERT_TRUE(prefs.Engine().Save()) << prefs.Engine().LastSaveProblem();
      EXPECT_EQ(waits, 1);
      EXPECT_EQ(ReadBytes(keyFile), Bytes(key));
      EXPECT_TRUE(s.SetInt("Currency", 5100));
      ASSERT_TRUE(prefs.Engine().Save());
      EXPECT_EQ(waits, 1);
      EXPECT_FALSE(s.UseNewKey(*store::KeyFile::NewKey(), [] {})) << "key material is already loaded";
    }
    EXPECT_EQ(FileMode(keyFile), 0600u);
    PrefsStore next(dir.Path());
    EXPECT_EQ(next.Encrypted().GetInt("Currency"), 5100);
  }
}

// When another process put other key material in the file meanwhile, nothing sealed under this
// run's key may reach the database: every save fails saying why (logged once), the file is left as
// it is, and the engine store's own save after the encrypted store is gone refuses too.
TEST(EncryptedStoreNewKey, AKeyFileWithOtherKeyMaterialStopsEverySaveAndTouchesNothing) {
  TempDir dir;
  const store::ValueCipher::Key mine = *store::KeyFile::NewKey(), theirs = *store::KeyFile::NewKey();
  std::filesystem::path keyFile;
  {
    engine::LogCapture log;
    PrefsStore prefs(dir.Path());
    keyFile = prefs.Encrypted().KeyFilePath();
    prefs.Encrypted().UseNewKey(mine, [&] { WriteBytes(keyFile, Bytes(theirs)); });
    prefs.Encrypted().SetInt("Currency", 5000);
    prefs.Engine().SetInt("Quality", 2);  // a plain value goes no further: the save is one transaction
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_FALSE(prefs.Engine().Save());
      EXPECT_NE(prefs.Engine().LastSaveProblem().find("holds other key material"), std::string::npos)
          << prefs.Engine().LastSaveProblem();
    }
    EXPECT_EQ(ErrorsContaining(log, "holds other key material"), 1);
    EXPECT_TRUE(prefs.Engine().HasPendingWrites());
  }
  EXPECT_EQ(ReadBytes(keyFile), Bytes(theirs));
  store::EngineStore stored(dir / "prefs.db", store::EngineStore::Access::ReadOnly);
  EXPECT_TRUE(stored.Keys().empty());
}

}  // namespace
