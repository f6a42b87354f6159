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

}  // namespace
