// A store that cannot save, seen from the command line: the session says that its progress is lost
// and exits non-zero, and once the file is mended the next session saves again. File modes mean
// nothing to root, so as root the game runs as "nobody" (setpriv, util-linux) on a folder it owns.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

using test_support::ProgramRun;

ProgramRun RunAsOrdinaryUser(const std::vector<std::string>& args) {
  if (::geteuid() != 0) return test_support::RunNightlane(args);
  std::vector<std::string> asNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", NIGHTLANE_BINARY};
  asNobody.insert(asNobody.end(), args.begin(), args.end());
  return test_support::RunProgram(asNobody);
}

TEST(NightlaneExecutable, ASessionWhoseProgressCouldNotBeSavedSaysSoAndTheNextOneRecovers) {
  if (::geteuid() == 0 &&
      std::system((std::string("setpriv --reuid=65534 --regid=65534 --clear-groups test -x ") + NIGHTLANE_BINARY).c_str()) != 0)
    GTEST_SKIP() << "\"nobody\" cannot run " << NIGHTLANE_BINARY << " from this checkout";
  const fs::path dir = fs::temp_directory_path() / ("nightlane-e2e-unsaved-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
  }
  fs::permissions(dir, fs::perms::all);  // the script must be readable by "nobody"
  const fs::path script = dir / "run.nls";
  std::ofstream(script) << "wait 8\nquit\n";
  const std::string data = (dir / "data").string();
  const fs::path db = dir / "data" / "prefs.db";
  const std::vector<std::string> play = {"play", "--data-dir", data, "--script", script.string()};

  ProgramRun first = RunAsOrdinaryUser(play);
  ASSERT_EQ(first.status, 0) << first.output;

  ASSERT_EQ(::chmod(db.c_str(), 0400), 0);
  // This session changes a value (a session that only rewrites what is stored has nothing to save).
  const fs::path changing = dir / "change.nls";
  std::ofstream(changing) << "wait 8\npress SelectMode 2\nwait 0.5\nquit\n";
  fs::permissions(changing, fs::perms::all);
  ProgramRun readOnly = RunAsOrdinaryUser({"play", "--data-dir", data, "--script", changing.string()});
  EXPECT_EQ(readOnly.status, 4) << readOnly.output;
  EXPECT_NE(readOnly.output.find("nightlane: this session's progress could not be saved: "), std::string::npos)
      << readOnly.output;
  EXPECT_NE(readOnly.output.find(db.string() + " is not writable (mode 0400)"), std::string::npos) << readOnly.output;

  ASSERT_EQ(::chmod(db.c_str(), 0600), 0);
  ProgramRun set = RunAsOrdinaryUser({"prefs", "--data-dir", data, "set", "int", "Currency", "4321"});
  EXPECT_EQ(set.status, 0) << set.output;
  ProgramRun mended = RunAsOrdinaryUser(play);
  EXPECT_EQ(mended.status, 0) << mended.output;
  EXPECT_EQ(mended.output.find("failed"), std::string::npos) << mended.output;
  ProgramRun get = RunAsOrdinaryUser({"prefs", "--data-dir", data, "get", "Currency"});
  EXPECT_EQ(get.output, "4321\n");
  fs::remove_all(dir);
}

// A damaged key file: the game plays on defaults and stores nothing under it, so a session that
// changed something must end as one whose progress was lost, and what is stored must survive for
// the day the key is put back.
TEST(NightlaneExecutable, ASessionWithADamagedKeyFileSaysItsChangesWereLostAndKeepsTheStoredValues) {
  const fs::path dir = fs::temp_directory_path() / ("nightlane-e2e-badkey-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string data = (dir / "data").string();
  const fs::path key = dir / "data" / "prefs.key";
  const fs::path changing = dir / "change.nls";
  std::ofstream(changing) << "wait 8\npress SelectMode 2\nwait 0.5\nquit\n";
  const std::vector<std::string> play = {"play", "--data-dir", data, "--script", changing.string()};

  ProgramRun first = test_support::RunNightlane(play);
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_EQ(test_support::RunNightlane({"prefs", "--data-dir", data, "set", "int", "Currency", "777"}).status, 0);
  const fs::path kept = dir / "prefs.key.good";
  fs::copy_file(key, kept);
  std::ofstream(key, std::ios::trunc) << "short";

  ProgramRun damaged = test_support::RunNightlane(play);
  EXPECT_EQ(damaged.status, 4) << damaged.output;
  EXPECT_NE(damaged.output.find("nightlane: this session's progress could not be saved: key file " + key.string() +
                                " holds 5 bytes, expected 32; "),
            std::string::npos)
      << damaged.output;

  fs::copy_file(kept, key, fs::copy_options::overwrite_existing);
  ProgramRun get = test_support::RunNightlane({"prefs", "--data-dir", data, "get", "Currency"});
  EXPECT_EQ(get.output, "777\n") << "the balance stored before the key was damaged";
  fs::remove_all(dir);
}

}  // namespace
