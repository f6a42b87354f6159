#include "platform/engine/durable_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "support/fork_alone.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DurableFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-durable-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::path file = dir / "deeper" / "state.json";
  EXPECT_EQ(engine::WriteFileDurably(file, "first, and longer than the second\n"), "");
  EXPECT_EQ(engine::WriteFileDurably(file, "second\n"), "");
  EXPECT_EQ(Read(file), "second\n");
  for (const auto& entry : fs::directory_iterator(dir / "deeper"))
    EXPECT_EQ(entry.path().filename(), "state.json") << "a temporary was left";

  // A folder that cannot be made names the step; nothing is written.
  std::ofstream(dir / "plain") << "a file, not a folder";
  std::string error = engine::WriteFileDurably(dir / "plain" / "state.json", "x");
  EXPECT_EQ(error.rfind("creating the folder failed: ", 0), 0u) << error;
  fs::remove_all(dir);
}

// Files made together with a FolderSync are complete and in place at once; their folder is
// flushed once, and a folder gone by then is reported rather than ignored.
TEST(DurableFile, FilesMadeTogetherShareOneFolderFlush) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-durable-batch-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    engine::FolderSync sync;
    EXPECT_EQ(engine::WriteFileDurably(dir / "device_id", "id\n", &sync), "");
    EXPECT_EQ(engine::WriteFileDurably(dir / "push_token", "token\n", &sync), "");
    EXPECT_EQ(Read(dir / "device_id"), "id\n");
    EXPECT_EQ(Read(dir / "push_token"), "token\n");
    EXPECT_FALSE(fs::exists(dir / "push_token.tmp"));
    EXPECT_EQ(sync.Sync(), "");
    EXPECT_EQ(sync.Sync(), "");  // nothing left to flush

    EXPECT_EQ(engine::WriteFileDurably(dir / "gone" / "state", "x", &sync), "");
    fs::remove_all(dir / "gone");
    const std::string error = sync.Sync();
    EXPECT_EQ(error.rfind("folder fsync failed: ", 0), 0u) << error;
  }
  fs::remove_all(dir);
}

// Every file in dir but those named, each with its content.
std::vector<std::pair<std::string, std::string>> OtherFiles(const fs::path& dir, std::vector<std::string> named) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (std::find(named.begin(), named.end(), name) == named.end()) found.emplace_back(name, Read(entry.path()));
  }
  return found;
}

// Files staged together appear only when placed, whole; a file already under a name stands, and no
// temporary is left behind.
TEST(DurableBatch, PlacesWholeFilesTogetherAndKeepsOneAlreadyThere) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-batch-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "kept") << "an earlier run's";
  {
    engine::FolderSync sync;
    engine::DurableBatch batch;
    EXPECT_EQ(batch.Stage(dir / "new", std::string(4096, 'n')), "");
    EXPECT_EQ(batch.Stage(dir / "kept", "this run's"), "");
    EXPECT_FALSE(fs::exists(dir / "new")) << "a name before its bytes are flushed";
    const auto placed = batch.Place(sync);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].file, dir / "new");
    EXPECT_EQ(placed[0].error, "");
    EXPECT_EQ(placed[1].error, "");
    EXPECT_EQ(sync.Sync(), "");
    EXPECT_TRUE(batch.Place(sync).empty()) << "placed twice";
  }
  EXPECT_EQ(Read(dir / "new"), std::string(4096, 'n'));
  EXPECT_EQ(Read(dir / "kept"), "an earlier run's");
  EXPECT_EQ(fs::status(dir / "new").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(OtherFiles(dir, {"new", "kept"}).empty());
  fs::remove_all(dir);
}

// A batch given up (destroyed unplaced) leaves nothing; a step that fails is named and makes no file.
TEST(DurableBatch, FailuresNameTheStepAndLeaveNoFile) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-batch-fail-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "moved");
  {
    engine::DurableBatch batch;
    EXPECT_EQ(batch.Stage(dir / "abandoned", "x"), "");
  }
  EXPECT_TRUE(OtherFiles(dir, {"moved"}).empty()) << "a temporary of a batch never placed";

  std::ofstream(dir / "plain") << "a file, not a folder";
  engine::DurableBatch batch;
  const std::string error = batch.Stage(dir / "plain" / "state", "x");
  EXPECT_EQ(error.rfind("creating the folder failed: ", 0), 0u) << error;

  // The folder moves away between staging and placing: the link fails, and is named.
  EXPECT_EQ(batch.Stage(dir / "moved" / "state", "x"), "");
  fs::rename(dir / "moved", dir / "elsewhere");
  engine::FolderSync sync;
  const auto placed = batch.Place(sync);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].error.rfind("link failed: ", 0), 0u) << placed[0].error;
  EXPECT_FALSE(fs::exists(dir / "moved" / "state"));
  fs::remove_all(dir);
}

// A process killed at any step leaves each file absent or whole, never partial: before placing
// there is no name at all; once placed the name holds every byte (only the folder's flush, which a
// power cut needs, is left to the owner).
TEST(DurableBatch, AProcessKilledBetweenStepsLeavesEachFileAbsentOrWhole) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-batch-kill-" + std::to_string(::getpid()));
  const std::string content(64 * 1024, 'k');
  for (const bool placeFirst : {false, true}) {
    SCOPED_TRACE(placeFirst ? "killed after placing" : "killed after staging");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const pid_t child = test_support::ForkAlone();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::DurableBatch batch;
      engine::FolderSync sync;
      if (batch.Stage(dir / "a", content).empty() && batch.Stage(dir / "b", content).empty()) {
        if (placeFirst) batch.Place(sync);
        ::raise(SIGKILL);
      }
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "staging failed in the child";
    for (const char* name : {"a", "b"}) {
      if (placeFirst) {
        EXPECT_EQ(Read(dir / name), content) << name;
      } else {
        EXPECT_FALSE(fs::exists(dir / name)) << name;
      }
    }
  }
  fs::remove_all(dir);
}

}  // namespace

namespace {

// Two writers of one file (two game processes on one folder, here two threads) each replace it
// whole; neither fails because the other moved a shared temporary away.
TEST(DurableFileThreads, ConcurrentWritersEachReplaceTheFileWhole) {
  fs::path dir = fs::temp_directory_path() / ("nightlane-durable-race-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::path file = dir / "state.json";
  std::atomic<int> failures{0};
  auto writer = [&](char fill) {
    for (int i = 0; i < 200; ++i)
      if (!engine::WriteFileDurably(file, std::string(64, fill)).empty()) ++failures;
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  const std::string last = Read(file);
  EXPECT_TRUE(last == std::string(64, 'a') || last == std::string(64, 'b')) << last;
  fs::remove_all(dir);
}

}  // namespace
