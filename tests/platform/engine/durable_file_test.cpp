#include "platform/engine/durable_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <atomic>
#include <thread>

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
