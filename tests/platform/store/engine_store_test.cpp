#include "platform/store/engine_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "platform/engine/durable_file.h"
#include "platform/engine/log.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/store/sync_calls.h"
#include "platform/store/temp_dir.h"
#include "support/fork_alone.h"

namespace {

using store::EngineStore;
using store_test::FilesStartingWith;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

bool AnyErrorContains(const engine::LogCapture& log, const std::string& part) {
  for (const engine::LogLine& line : log.Lines()) {
    if (line.level == engine::LogLevel::Error && line.text.find(part) != std::string::npos) return true;
  }
  return false;
}

// The journal mode a fresh connection finds in the file (WAL mode is recorded in the file itself).
std::string JournalMode(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  std::string mode;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return mode;
}

// Runs body in a child process, which body ends with KillNow() while its stores are open (no
// destructor runs, nothing is saved on the way out); returns once the child is gone.
void KillNow() { ::raise(SIGKILL); }
template <class Body>
void InAChildKilledMidway(Body body) {
  pid_t child = test_support::ForkAlone();
  ASSERT_GE(child, 0);
  if (child == 0) {
    body();
    ::_exit(3);  // not reached: body killed the child
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(EngineStore, ValuesOfEachTypeSurviveReopen) {
  TempDir dir;
  {
    EngineStore s(dir / "prefs.db");
    s.SetInt("Currency", -2147483647 - 1);
    s.SetFloat("_FrontCamber", 0.1f);
    s.SetString("BodyMat", std::string("Red\0Metal", 9));
    s.SetString("Gone", "x");
    EXPECT_TRUE(s.Save());
    s.DeleteKey("Gone");
  }
  EXPECT_EQ(JournalMode(dir / "prefs.db"), "wal");
  EngineStore s(dir / "prefs.db");
  EXPECT_EQ(s.GetInt("Currency"), -2147483647 - 1);
  EXPECT_EQ(s.GetFloat("_FrontCamber"), 0.1f);
  EXPECT_EQ(s.GetString("BodyMat"), std::string("Red\0Metal", 9));
  EXPECT_FALSE(s.HasKey("Gone"));
  EXPECT_EQ(s.Keys(), (std::vector<std::string>{"BodyMat", "Currency", "_FrontCamber"}));
}

// A new database (no file, or an empty one) and one an older build left in rollback mode both keep
// what they hold and are in WAL mode once saved.
TEST(EngineStore, EveryDatabaseIsInWalModeOnceSavedAndAnOldOneKeepsItsRows) {
  enum class Start { Missing, EmptyFile, RollbackModeWithARow };
  for (Start start : {Start::Missing, Start::EmptyFile, Start::RollbackModeWithARow}) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    if (start == Start::EmptyFile) std::ofstream(file).flush();
    if (start == Start::RollbackModeWithARow) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
      sqlite3_exec(db,
                   "PRAGMA journal_mode=DELETE; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                   "INSERT INTO prefs VALUES ('Currency', 7)",
                   nullptr, nullptr, nullptr);
      sqlite3_close(db);
    }
    {
      EngineStore s(file);
      ASSERT_TRUE(s.IsPersistent()) << static_cast<int>(start);
      EXPECT_EQ(s.GetInt("Currency", -1), start == Start::RollbackModeWithARow ? 7 : -1);
      s.SetInt("Bloom", 1);
      ASSERT_TRUE(s.Save());
      EXPECT_EQ(JournalMode(file), "wal") << static_cast<int>(start);
      EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db-journal")) << static_cast<int>(start);
      s.SetInt("Bloom", 2);  // a WAL commit after the first save
    }
    EngineStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Bloom"), 2) << static_cast<int>(start);
    EXPECT_EQ(reopened.GetInt("Currency", -1), start == Start::RollbackModeWithARow ? 7 : -1);
  }
}

// A first run's database costs one durable write: nothing is synced when it is made, its first save
// flushes the file once (and its folder entry, unless a FolderSync was given to flush it with the
// other files of the first run), and every save after it is still durable when it returns.
TEST(EngineStore, ANewDatabaseIsFlushedOnceByItsFirstSaveAndLaterSavesStayDurable) {
  for (const bool withFolderSync : {true, false}) {
    SCOPED_TRACE(withFolderSync ? "with a FolderSync" : "alone");
    TempDir dir;
    engine::FolderSync installationFiles;
    long before = store_test::SyncCalls();
    EngineStore s(dir / "prefs.db", EngineStore::Access::ReadWrite, withFolderSync ? &installationFiles : nullptr);
    ASSERT_TRUE(s.IsPersistent());
    EXPECT_EQ(store_test::SyncCalls() - before, 0) << "opening";
    before = store_test::SyncCalls();
    EXPECT_EQ(installationFiles.Sync(), "");
    EXPECT_EQ(store_test::SyncCalls() - before, withFolderSync ? 1 : 0) << "the folder entry, with the others";

    for (int i = 0; i < 20; ++i) s.SetInt("Default" + std::to_string(i), i);
    before = store_test::SyncCalls();
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(store_test::SyncCalls() - before, withFolderSync ? 1 : 2) << "the first save";
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db-wal")) << "the values are in the file itself";

    s.SetInt("Currency", 5100);
    before = store_test::SyncCalls();
    ASSERT_TRUE(s.Save());
    EXPECT_GE(store_test::SyncCalls() - before, 1) << "a balance change is on disk when Save returns";
    s.Close();
    EXPECT_EQ(EngineStore(dir / "prefs.db").GetInt("Default19"), 19);
  }
}

TEST(EngineStore, ReadsOfAnotherTypeOrAbsentKeyGiveTheDefault) {
  TempDir dir;
  EngineStore s(dir / "prefs.db");
  s.SetString("Name", "7");
  s.SetInt("Count", 3);
  EXPECT_EQ(s.GetInt("Name", -1), -1);
  EXPECT_EQ(s.GetFloat("Count", 2.5f), 2.5f);
  EXPECT_EQ(s.GetString("Count", "d"), "d");
  EXPECT_EQ(s.GetInt("Missing"), 0);
  s.SetInt("Name", 9);  // a write replaces the type too
  EXPECT_EQ(s.GetInt("Name"), 9);
  EXPECT_EQ(s.GetString("Name", "d"), "d");
}

TEST(EngineStore, WritesReachTheFileOnlyWhenSaved) {
  TempDir dir;
  EngineStore writer(dir / "prefs.db");
  writer.SetInt("A", 1);
  EXPECT_TRUE(writer.HasPendingWrites());
  EXPECT_FALSE(EngineStore(dir / "prefs.db").HasKey("A"));
  EXPECT_TRUE(writer.Save());
  EXPECT_FALSE(writer.HasPendingWrites());
  EXPECT_EQ(EngineStore(dir / "prefs.db").GetInt("A"), 1);

  writer.DeleteKey("A");
  EXPECT_TRUE(EngineStore(dir / "prefs.db").HasKey("A"));
  writer.Close();  // closing saves
  EXPECT_FALSE(EngineStore(dir / "prefs.db").HasKey("A"));
}

// A writer that saves and is then killed outright must leave the saved value on disk.
TEST(EngineStore, SavedValueSurvivesSigkillRightAfterSave) {
  TempDir dir;
  InAChildKilledMidway([&] {
    store::PrefsStore prefs(dir.Path());
    store::Prefs::Attach(&prefs);
    store::Prefs::SetInt("Currency", 48250);
    store::Prefs::Save();
    KillNow();
  });

  engine::LogCapture log;
  store::PrefsStore prefs(dir.Path());
  EXPECT_EQ(prefs.Encrypted().GetInt("Currency", -1), 48250);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(EngineStore, KilledWriterWithoutSaveLeavesAnOpenableFile) {
  TempDir dir;
  InAChildKilledMidway([&] {
    EngineStore s(dir / "prefs.db");
    s.SetInt("Saved", 1);
    s.Save();
    for (int i = 0; i < 200; ++i) s.SetString("Unsaved" + std::to_string(i), std::string(500, 'x'));
    s.SetInt("Saved", 2);
    KillNow();
  });

  engine::LogCapture log;
  EngineStore s(dir / "prefs.db");
  EXPECT_TRUE(s.IsPersistent());
  EXPECT_EQ(s.GetInt("Saved"), 1);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.db.damaged-").empty());
}

// A first run killed before its first save leaves a database that was never flushed: the next run
// opens it as it is, with nothing logged, and saves to it.
TEST(EngineStore, ANewDatabaseKilledBeforeItsFirstSaveOpensCleanlyNextTime) {
  TempDir dir;
  InAChildKilledMidway([&] {
    EngineStore s(dir / "prefs.db");
    s.SetInt("Unsaved", 1);
    KillNow();
  });

  engine::LogCapture log;
  {
    EngineStore s(dir / "prefs.db");
    EXPECT_TRUE(s.IsPersistent());
    EXPECT_FALSE(s.HasKey("Unsaved"));
    s.SetInt("Saved", 2);
    EXPECT_TRUE(s.Save());
  }
  EXPECT_EQ(EngineStore(dir / "prefs.db").GetInt("Saved"), 2);
  EXPECT_EQ(JournalMode(dir / "prefs.db"), "wal");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.db.damaged-").empty());
}

// Builds a store of several pages and returns the bytes of its file.
std::string SavedStoreBytes(const std::filesystem::path& file) {
  {
    EngineStore s(file);
    for (int i = 0; i < 300; ++i) s.SetString("key" + std::to_string(i), std::string(200, 'v'));
    s.Save();
  }
  return ReadBytes(file);
}

struct DamageCase {
  const char* name;
  // Makes the damaged file from the bytes of a healthy one.
  std::string (*damage)(const std::string& healthy);
};

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, IsMovedAsideLoggedAndTheStoreStartsEmpty) {
  TempDir dir;
  const std::filesystem::path file = dir / "prefs.db";
  const std::string damaged = GetParam().damage(SavedStoreBytes(file));
  WriteBytes(file, damaged);
  WriteBytes(dir / "prefs.db-wal", "stale wal bytes");

  engine::LogCapture log;
  {
    EngineStore s(file);
    EXPECT_TRUE(s.IsPersistent());
    EXPECT_TRUE(s.Keys().empty());
    EXPECT_EQ(s.GetInt("key1", -1), -1);
    s.SetInt("fresh", 5);
    EXPECT_TRUE(s.Save());
  }
  EXPECT_TRUE(AnyErrorContains(log, "is damaged"));

  auto aside = FilesStartingWith(dir.Path(), "prefs.db.damaged-");
  std::filesystem::path moved;
  for (const auto& p : aside) {
    if (p.string().find("-wal") == std::string::npos && p.string().find("-shm") == std::string::npos) moved = p;
  }
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(ReadBytes(moved), damaged);
  EXPECT_EQ(ReadBytes(moved.string() + "-wal"), "stale wal bytes");
  EXPECT_EQ(EngineStore(file).GetInt("fresh"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        DamageCase{"RandomBytes",
                   [](const std::string&) {
                     std::mt19937 rng(7);
                     std::string bytes(8192, '\0');
                     for (char& c : bytes) c = static_cast<char>(rng());
                     return bytes;
                   }},
        DamageCase{"TextFile", [](const std::string&) { return std::string("not a database at all\n"); }},
        DamageCase{"TruncatedToHalf",
                   [](const std::string& healthy) { return healthy.substr(0, healthy.size() / 2); }},
        DamageCase{"PageOverwritten",
                   [](const std::string& healthy) {
                     std::string bytes = healthy;
                     for (std::size_t i = 4096 + 8; i < 4096 * 2; ++i) bytes[i] = static_cast<char>(0xA5);
                     return bytes;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineStore, FileThatCannotBeOpenedIsLeftAloneAndKeptInMemory) {
  TempDir dir;
  std::filesystem::create_directories(dir / "prefs.db");  // a directory where the file should be
  engine::LogCapture log;
  EngineStore s(dir / "prefs.db");
  EXPECT_FALSE(s.IsPersistent());
  EXPECT_TRUE(AnyErrorContains(log, "could not be opened"));
  s.SetInt("A", 1);
  EXPECT_EQ(s.GetInt("A"), 1);
  EXPECT_FALSE(s.Save());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "prefs.db"));
  EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.db.damaged-").empty());
}

TEST(EngineStore, RowsItCannotRepresentReadAsAbsentAndStayInTheFile) {
  TempDir dir;
  { EngineStore s(dir / "prefs.db"); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES ('Big', 5000000000), ('Blob', x'00ff'), ('Null', NULL),"
                         " ('Ok', 4)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  engine::LogCapture log;
  {
    EngineStore s(dir / "prefs.db");
    EXPECT_EQ(s.Keys(), std::vector<std::string>{"Ok"});
    s.SetInt("Other", 1);
  }
  EXPECT_EQ(log.Lines().size(), 3u);
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &count, nullptr);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 5);
  sqlite3_finalize(count);
  sqlite3_close(db);
}

}  // namespace

namespace {

mode_t ModeOf(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Which cars a player owns is nobody else's business, whatever the umask: the folders the store
// makes are 0700, the database and its -wal/-shm 0600, and an older database readable by others is
// narrowed when it is opened.
TEST(EngineStorePrivacy, TheFolderAndTheDatabaseFilesAreTheOwnersAlone) {
  TempDir dir;
  const mode_t old = ::umask(022);
  const std::filesystem::path file = dir / "made" / "prefs.db";
  {
    EngineStore s(file);
    s.SetInt("Currency", 5000);
    ASSERT_TRUE(s.Save());
    s.SetInt("Currency", 5100);
    ASSERT_TRUE(s.Save());  // a WAL commit: the first save of a new file makes no -wal
    EXPECT_EQ(ModeOf(dir / "made"), 0700u);
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ModeOf(file.string() + "-wal"), 0600u);
    EXPECT_EQ(ModeOf(file.string() + "-shm"), 0600u);
  }
  ::chmod(file.c_str(), 0644);
  {
    EngineStore s(file);
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(s.GetInt("Currency"), 5100);
  }
  ::umask(old);
}

// File modes mean nothing to root, and the suite often runs as root: the body then runs in a child
// that has become "nobody" and owns the folder. Any failed expectation makes the child exit 1.
template <class Body>
void AsAnOrdinaryUser(const std::filesystem::path& dir, Body body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  EXPECT_EXIT(
      {
        constexpr uid_t kNobody = 65534;
        if (::chown(dir.c_str(), kNobody, kNobody) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
          std::_Exit(2);
        body();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A spell with prefs.db read-only leaves SQLite's -shm (and -wal) made with that mode; once the
// player mends prefs.db, saves must work again — within the session that met the failure, and in
// the next one — and a failure must name the file that is in the way.
TEST(EngineStoreRecovery, SavesWorkAgainOnceTheReadOnlyDatabaseIsMended) {
  TempDir dir;
  AsAnOrdinaryUser(dir.Path(), [&] {
    const std::filesystem::path file = dir / "prefs.db";
    {
      EngineStore s(file);
      s.SetInt("Currency", 100);
      ASSERT_TRUE(s.Save());
    }
    ::chmod(file.c_str(), 0400);
    {
      engine::LogCapture log;
      EngineStore s(file);
      s.SetInt("Currency", 200);
      EXPECT_FALSE(s.Save());
      EXPECT_TRUE(AnyErrorContains(log, file.string() + " is not writable (mode 0400)"));
      EXPECT_NE(s.LastSaveProblem().find("prefs.db is not writable"), std::string::npos) << s.LastSaveProblem();
      EXPECT_FALSE(s.Save()) << "still read-only";
      ::chmod(file.c_str(), 0600);
      EXPECT_TRUE(s.Save()) << "mended while the session runs";
      EXPECT_EQ(s.LastSaveProblem(), "");
      s.SetInt("Currency", 300);
      EXPECT_TRUE(s.Save());
    }
    EXPECT_EQ(EngineStore(file).GetInt("Currency"), 300);

    ::chmod(file.c_str(), 0400);
    {
      EngineStore s(file);
      s.SetInt("Currency", 400);
      EXPECT_FALSE(s.Save());
    }
    ::chmod(file.c_str(), 0600);
    for (const char* companion : {"-wal", "-shm"})
      if (std::filesystem::exists(file.string() + companion)) ::chmod((file.string() + companion).c_str(), 0400);
    {
      EngineStore s(file);  // the next session, with the companions the read-only one left
      s.SetInt("Currency", 500);
      EXPECT_TRUE(s.Save());
    }
    EXPECT_EQ(EngineStore(file).GetInt("Currency"), 500);
  });
}

// The first save of a new database that fails (its folder taken read-only: no journal can be made)
// keeps the writes pending; once the folder is mended the next save stores them, durably and in WAL
// mode.
TEST(EngineStoreRecovery, AFailedFirstSaveOfANewDatabaseIsStoredByTheNext) {
  TempDir dir;
  AsAnOrdinaryUser(dir.Path(), [&] {
    const std::filesystem::path file = dir / "prefs.db";
    {
      engine::LogCapture log;
      EngineStore s(file);
      s.SetInt("Currency", 5000);
      ::chmod(dir.Path().c_str(), 0500);
      EXPECT_FALSE(s.Save());
      EXPECT_TRUE(s.HasPendingWrites());
      ::chmod(dir.Path().c_str(), 0700);
      const long before = store_test::SyncCalls();
      EXPECT_TRUE(s.Save()) << s.LastSaveProblem();
      EXPECT_GE(store_test::SyncCalls() - before, 1);
      EXPECT_FALSE(s.HasPendingWrites());
    }
    EXPECT_EQ(EngineStore(file).GetInt("Currency"), 5000);
    EXPECT_EQ(JournalMode(file), "wal");
  });
}

// A first save whose flush fails goes on at once on a fresh connection, which flushes the file
// before its own WAL commit: the save succeeds, and the file itself, without its -wal, holds the
// values.
TEST(EngineStoreRecovery, AFirstSaveWhoseFlushFailsIsStoredOnAFreshConnection) {
  TempDir dir;
  const std::filesystem::path file = dir / "prefs.db";
  EngineStore s(file);
  s.SetInt("Currency", 5000);
  const long before = store_test::SyncCalls();
  store_test::FailNextSyncs(1);
  EXPECT_TRUE(s.Save()) << s.LastSaveProblem();
  store_test::FailNextSyncs(0);
  EXPECT_GE(store_test::SyncCalls() - before, 3) << "the failed flush, the file's and the commit's";
  EXPECT_FALSE(s.HasPendingWrites());

  const std::filesystem::path fileAlone = dir / "alone.db";
  std::filesystem::copy_file(file, fileAlone);
  EXPECT_EQ(EngineStore(fileAlone, EngineStore::Access::ReadOnly).GetInt("Currency"), 5000);
}

}  // namespace
