/*
 * Checks the exclusive hold a DataDirLock has on a data directory: inside one process, between two
 * processes, and in the permissions of what it creates. The fixture hands out a path that does not
 * exist yet, so the lock has to make the folders itself.
 */
#include "app/data_dir_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "support/fork_alone.h"

namespace {

namespace fs = std::filesystem;

class DataDirLockTest : public ::testing::Test {
 protected:
  // The process id keeps parallel runs apart, and "data" sits one level below the folder that is
  // removed, so the parent is also the lock's work.
  DataDirLockTest() : dir(fs::temp_directory_path() / ("nightlane-lock-" + std::to_string(::getpid())) / "data") {
    fs::remove_all(dir.parent_path());
  }
  ~DataDirLockTest() override { fs::remove_all(dir.parent_path()); }
  fs::path dir;
};

TEST_F(DataDirLockTest, ASecondHolderIsRefusedByNameUntilTheFirstLetsGo) {
  std::optional<app::DataDirLock> first(std::in_place, dir);
  try {
    app::DataDirLock second(dir);
    FAIL() << "a second lock on the same directory was granted";
  } catch (const app::DataDirBusy& e) {
    EXPECT_NE(std::string(e.what()).find(dir.string()), std::string::npos) << e.what();
  }
  first.reset();
  EXPECT_NO_THROW(app::DataDirLock again(dir));
}

TEST_F(DataDirLockTest, AnotherProcessIsRefusedAndAKilledHolderLeavesNoStaleLock) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = test_support::ForkAlone();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    app::DataDirLock lock(dir);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char c;
  // Blocks until the child holds its lock, since the byte is written only after the constructor
  // returns; without it the parent could get there first.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_THROW(app::DataDirLock refused(dir), app::DataDirBusy);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // After waitpid the killed child is gone, and its hold with it, though no destructor ran.
  EXPECT_NO_THROW(app::DataDirLock taken(dir));
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(DataDirLockTest, TheDirectoryAndTheLockFileAreTheOwnersAlone) {
  // Under this umask a plain mkdir with 0777 would give 0755, so the 0700 below has to come from
  // the lock itself.
  const mode_t old = ::umask(022);
  { app::DataDirLock lock(dir); }
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(dir.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "every folder made on the way";
  ASSERT_EQ(::stat(app::DataDirLock::LockFile(dir).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
