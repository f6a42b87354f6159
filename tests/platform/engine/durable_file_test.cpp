#include "platform/engine/durable_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
  EXPECT_FALSE(fs::exists(dir / "deeper" / "state.json.tmp"));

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
