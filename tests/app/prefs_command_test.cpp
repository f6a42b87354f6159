/*
 * Drives the prefs command with an argument list and a store folder, and checks its status, stdout
 * and stderr. A call is given only paths, so what one call sets and another reads has to come from
 * the store; several tests also open a PrefsStore of their own to prepare or check what lies
 * there. Status 0 means done, 1 that the store or the value could not be used, and 2 that the
 * request itself was wrong. The last test compares snapshots of the folder to show that refused or
 * reading commands leave its files alone.
 */
#include "app/prefs_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"

namespace {

using store_test::TempDir;

// What one run gave back. The streams are kept apart because values belong on stdout and
// complaints on stderr.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs one command with streams of its own, so an outcome holds only that call's text. With the
// default empty keyFile the command uses prefs.key in the store folder.
Outcome RunPrefs(const TempDir& dir, std::vector<std::string> args, const std::filesystem::path& keyFile = {}) {
  std::ostringstream out;
  std::ostringstream err;
  int status = app::RunPrefsCommand(dir.Path(), keyFile, args, out, err);
  return {status, out.str(), err.str()};
}

TEST(PrefsCommand, SetGetListAndDeleteWorkOnTheStoredValues) {
  TempDir dir;
  EXPECT_EQ(RunPrefs(dir, {"set", "int", "Currency", "-250"}).status, 0);
  EXPECT_EQ(RunPrefs(dir, {"set", "float", "Car1_MaximumSpeed", "212.5"}).status, 0);
  EXPECT_EQ(RunPrefs(dir, {"set", "string", "force_update", "1.5 beta"}).status, 0);

  // Reads through a separate store object, which shows that the command sealed the value under the
  // key a PrefsStore finds by itself.
  EXPECT_EQ(store::PrefsStore(dir.Path()).Encrypted().GetInt("Currency"), -250);
  Outcome get = RunPrefs(dir, {"get", "force_update"});
  EXPECT_EQ(get.status, 0);
  EXPECT_EQ(get.out, "1.5 beta\n");
  Outcome list = RunPrefs(dir, {"list"});
  EXPECT_EQ(list.status, 0);
  // Currency was set first, yet Car1_MaximumSpeed leads: the list is ordered by key, not by time
  // of writing.
  EXPECT_EQ(list.out, "Car1_MaximumSpeed = 212.5\nCurrency = -250\nforce_update = 1.5 beta\n");

  EXPECT_EQ(RunPrefs(dir, {"delete", "Currency"}).status, 0);
  // Asks Engine() about the entry itself, so a value that was merely blanked or made unreadable
  // would still fail here.
  EXPECT_FALSE(store::PrefsStore(dir.Path()).Engine().HasKey("Currency"));
  // Deleting a key that is not there is an error and not a silent success, so a mistyped key gets
  // noticed.
  Outcome again = RunPrefs(dir, {"delete", "Currency"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "prefs: no value is stored under \"Currency\"\n");
}

// Only the game's fixed keys have a type; a float key takes a whole number, and keys the game does
// not name (per-car, the physics package's tuning) take any type.
TEST(PrefsCommand, AKeyOfTheGameTakesItsOwnTypeAndOtherKeysAnyType) {
  TempDir dir;
  // The type word decides how a value is stored, not the look of the number: 1 has no fraction and
  // is still a float here.
  EXPECT_EQ(RunPrefs(dir, {"set", "float", "SoundVolume", "1"}).status, 0);
  EXPECT_EQ(RunPrefs(dir, {"set", "int", "Currency", "1500"}).status, 0);
  EXPECT_EQ(RunPrefs(dir, {"set", "string", "StreetHatch (Clone)BodyMat", "Paint_Red"}).status, 0);
  EXPECT_EQ(RunPrefs(dir, {"set", "float", "Car1_MaximumSpeed", "1"}).status, 0);

  Outcome refused = RunPrefs(dir, {"set", "float", "Currency", "1.5"});
  EXPECT_EQ(refused.status, 2);
  // Compares the first line only. Without a newline find gives npos, and substr then takes the
  // whole text.
  EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')), "prefs: \"Currency\" holds an int, not a float");
  store::PrefsStore prefs(dir.Path());
  // The refusal must come before the write, so the 1500 from above is still there.
  EXPECT_EQ(prefs.Encrypted().GetInt("Currency"), 1500);
  EXPECT_EQ(prefs.Encrypted().GetFloat("SoundVolume"), 1.0f);
}

// A store whose last value was deleted lists nothing: it says so, and where it is.
TEST(PrefsCommand, AnEmptyStoreSaysItIsEmptyAndWhere) {
  TempDir dir;
  // Set and then delete leaves a database without entries. That is not the same as a folder that
  // never had a store, for which list ends with status 1.
  ASSERT_EQ(RunPrefs(dir, {"set", "int", "Currency", "1"}).status, 0);
  ASSERT_EQ(RunPrefs(dir, {"delete", "Currency"}).status, 0);
  Outcome list = RunPrefs(dir, {"list"});
  EXPECT_EQ(list.status, 0);
  // The remark goes to stderr, so a reader of stdout gets entries or nothing.
  EXPECT_EQ(list.out, "");
  EXPECT_EQ(list.err, "prefs: the preferences store at " + (dir.Path() / "prefs.db").string() + " is empty\n");
}

// The rows share one folder, and the check after the loop shows that none of them created a
// database in it.
TEST(PrefsCommand, BadUsageIsExitTwoWithAClearMessage) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
  };
  // 3000000000 is above 2147483647, the top of a 32-bit int, and 1e39 is above the largest float,
  // about 3.4e38; both are refused instead of being wrapped or turned into infinity. Trailing
  // letters, as in 12abc, spoil the whole number.
  const std::vector<Case> cases = {
      {{}, "prefs: no command given"},
      {{"show"}, "prefs: unknown command \"show\""},
      {{"get"}, "prefs: \"get\" takes 1 argument(s)"},
      {{"set", "int", "Currency"}, "prefs: \"set\" takes 3 argument(s)"},
      {{"set", "bool", "Currency", "1"}, "prefs: unknown type \"bool\" (int, float or string)"},
      {{"set", "int", "Currency", "12abc"}, "prefs: \"12abc\" is not an int (32-bit whole number)"},
      {{"set", "int", "Currency", "3000000000"}, "prefs: \"3000000000\" is not an int (32-bit whole number)"},
      {{"set", "int", "Currency", ""}, "prefs: \"\" is not an int (32-bit whole number)"},
      {{"set", "float", "Speed", "fast"}, "prefs: \"fast\" is not a float"},
      {{"set", "float", "Speed", "nan"}, "prefs: \"nan\" is not a float"},
      {{"set", "float", "Speed", "inf"}, "prefs: \"inf\" is not a float"},
      {{"set", "float", "Speed", "1e39"}, "prefs: \"1e39\" is not a float"},
      // The game reads its own keys as one type: another type would read as the default.
      {{"set", "float", "Currency", "1.5"}, "prefs: \"Currency\" holds an int, not a float"},
      {{"set", "string", "bestScoreBomb", "99"}, "prefs: \"bestScoreBomb\" holds an int, not a string"},
      {{"set", "int", "SoundVolume", "1"}, "prefs: \"SoundVolume\" holds a float, not an int"},
      {{"set", "int", "force_update", "1"}, "prefs: \"force_update\" holds a string, not an int"},
  };
  for (const Case& c : cases) {
    Outcome o = RunPrefs(dir, c.args);
    EXPECT_EQ(o.status, 2) << c.firstLine;
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.firstLine);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db"));
}

TEST(PrefsCommand, ReadingNeverCreatesAStoreOrKeyMaterial) {
  TempDir dir;
  // Nothing was ever written here, so list has to report the missing store without creating it by
  // opening it.
  Outcome list = RunPrefs(dir, {"list"});
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.err, "prefs: there is no preferences store at " + (dir / "prefs.db").string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db"));

  RunPrefs(dir, {"set", "int", "Currency", "5"});
  // Only the key goes, so the value stays behind with nothing to open it. Making a new key at this
  // point would not help, as it could not open the old value.
  std::filesystem::remove(dir / "prefs.key");
  Outcome blind = RunPrefs(dir, {"list"});
  EXPECT_EQ(blind.out, "Currency (cannot be deciphered)\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.key"));
  // list can still name the key, but get has no value to print and so fails.
  EXPECT_EQ(RunPrefs(dir, {"get", "Currency"}).status, 1);
}

TEST(PrefsCommand, ListShowsValuesThatCannotBeDeciphered) {
  TempDir dir;
  RunPrefs(dir, {"set", "int", "Currency", "5"});
  {
    // The inner scope destroys this store object before the command opens the same folder. Writing
    // through Engine() bypasses the encryption, so the text was never sealed and cannot be opened.
    store::PrefsStore prefs(dir.Path());
    prefs.Engine().SetString("Broken", "v1:AAAA");
  }
  engine::LogCapture log;
  Outcome list = RunPrefs(dir, {"list"});
  EXPECT_EQ(list.status, 0);
  // One unreadable entry does not end the list: Currency comes after it and is still printed, with
  // status 0.
  EXPECT_EQ(list.out, "Broken (cannot be deciphered)\nCurrency = 5\n");
  Outcome get = RunPrefs(dir, {"get", "Broken"});
  EXPECT_EQ(get.status, 1);
  EXPECT_EQ(get.err, "prefs: the value under \"Broken\" cannot be deciphered\n");
}

// The key file is created at the given path and not also at the default one, and a later call has
// to name the same path to read the value.
TEST(PrefsCommand, UsesTheGivenKeyFile) {
  TempDir dir;
  EXPECT_EQ(RunPrefs(dir, {"set", "int", "Currency", "8"}, dir / "elsewhere.key").status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "elsewhere.key"));
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.key"));
  EXPECT_EQ(RunPrefs(dir, {"get", "Currency"}, dir / "elsewhere.key").out, "8\n");
}

}  // namespace

namespace {

// Every file of the folder with a digest of its bytes: what inspection must leave as it found it.
// The -shm file is SQLite's shared index, which every reader of a WAL database writes its read mark
// into (a running game does so all the time); only its presence is compared.
std::map<std::string, std::size_t> Snapshot(const TempDir& dir) {
  std::map<std::string, std::size_t> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    // std::hash need only agree with itself within one run of the program, which is enough as both
    // snapshots come from the same test. The map makes the result independent of directory order
    // and shows added or removed files as differing keys.
    files[name] = name.ends_with("-shm") ? 0 : std::hash<std::string>{}(store_test::ReadBytes(entry.path()));
  }
  return files;
}

// Inspection never repairs: a damaged store, or one sealed under other key material, is reported in
// one line naming the file and the cause and left exactly as it was; a healthy one with a -wal still
// beside it (a game running, or killed) is read without touching a byte.
TEST(PrefsCommand, ListAndGetReportADamagedOrMismatchedStoreAndLeaveEveryFileAsItWas) {
  struct Case {
    const char* name;
    // Prepares the folder. It may instead leave the wanted state beside it, under the same name
    // plus "-copy", which the loop then moves into place.
    std::function<void(const TempDir&)> make;
    const char* cause;  // empty: readable
  } cases[] = {
      {"not a database", [](const TempDir& d) { store_test::WriteBytes(d / "prefs.db", std::string(4096, 'x')); },
       "damaged: "},
      {"other key material",
       [](const TempDir& d) {
         { store::PrefsStore(d.Path(), d / "old.key").Encrypted().SetInt("Currency", 1); }
         // The store was sealed under old.key. These other bytes lie where the command looks for
         // its key by default, so the store's check value cannot open.
         store_test::WriteBytes(d / "prefs.key", std::string(32, 'k'));
       },
       "check value does not open under the key in "},
      {"healthy with its -wal",
       [](const TempDir& d) {
         store_test::WriteBytes(d / "prefs.key", std::string(32, 'k'));
         // Stays open while the folder is copied: SQLite normally folds the -wal into the database
         // and removes it when the last connection closes, so a copy made later would lack it.
         store::PrefsStore running(d.Path());
         running.Encrypted().SetInt("Currency", 7);
         running.Engine().Save();
         std::filesystem::copy(d.Path(), d.Path().string() + "-copy");  // as the running game leaves it
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    // The store object is gone by now and may have taken the -wal with it, so the copy replaces
    // the folder under the same path, and dir goes on pointing to it.
    if (std::filesystem::exists(dir.Path().string() + "-copy")) {
      std::filesystem::remove_all(dir.Path());
      std::filesystem::rename(dir.Path().string() + "-copy", dir.Path());
    }
    const auto before = Snapshot(dir);
    // Both commands are measured against the one snapshot taken before the first of them.
    for (std::vector<std::string> args : {std::vector<std::string>{"list"}, {"get", "Currency"}}) {
      engine::LogCapture log;
      Outcome r = RunPrefs(dir, args);
      EXPECT_EQ(Snapshot(dir), before) << args[0] << " changed the folder";
      if (*c.cause == '\0') {
        EXPECT_EQ(r.status, 0) << r.err;
        // Holds for both forms of output, "Currency = 7" from list and "7" from get.
        EXPECT_NE(r.out.find("7"), std::string::npos) << r.out;
        continue;
      }
      EXPECT_EQ(r.status, 1) << args[0];
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err.rfind("prefs: " + (dir / "prefs.db").string() + ": ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    if (*c.cause != '\0') {
      // A writing command has to refuse as well, and is held to that same first snapshot.
      Outcome set = RunPrefs(dir, {"set", "int", "Currency", "3"});
      EXPECT_EQ(set.status, 1) << "set repaired a store only the game may repair";
      EXPECT_NE(set.err.find(c.cause), std::string::npos) << set.err;
      EXPECT_EQ(Snapshot(dir), before);
    }
  }
}

}  // namespace
