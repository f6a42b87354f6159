#pragma once
// A program run to its end with standard input from /dev/null: its exit status and what it wrote
// (standard output and standard error, interleaved as written).
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when a signal ended it
  std::string output;
};

// args[0] is the program; each argument is passed as it is (no shell words).
ProgramRun RunProgram(const std::vector<std::string>& args);
// `nightlane` with args.
ProgramRun RunNightlane(const std::vector<std::string>& args);
// What `nightlane prefs --data-dir DIR get KEY` prints (the value and a newline, or why not).
std::string StoredPref(const std::filesystem::path& dataDir, const std::string& key);

}  // namespace test_support
