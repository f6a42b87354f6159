/*
 * Lists the process's other threads from /proc and forks only when there are no more of them than
 * the build itself accounts for.
 */
#include "support/fork_alone.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace test_support {
namespace {

#if defined(__SANITIZE_THREAD__)
// The sanitizer's own thread is tolerated, so one other thread does not block the fork in such a
// build.
constexpr std::size_t kSanitizerThreads = 1;
#else
constexpr std::size_t kSanitizerThreads = 0;
#endif

}  // namespace

std::vector<std::string> OtherThreads() {
  // The entries of /proc/self/task are named by kernel thread id, which is what gettid returns.
  const std::string self = std::to_string(::gettid());
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    if (task.path().filename() == self) continue;
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    // A thread may end between the listing and this read, and its id then stands in for the name.
    names.push_back(name.empty() ? task.path().filename().string() : name);
  }
  return names;
}

pid_t ForkAlone() {
  const std::vector<std::string> others = OtherThreads();
  if (others.size() > kSanitizerThreads) {
    std::string list;
    for (const std::string& name : others) list += (list.empty() ? "" : ", ") + name;
    ADD_FAILURE() << "not forking: " << others.size() << " other thread(s) run (" << list
                  << "); a child of a threaded process may hang on a lock one of them held";
    return -1;
  }
  const pid_t child = ::fork();
  if (child < 0) ADD_FAILURE() << "fork failed: " << std::strerror(errno);
  return child;
}

}  // namespace test_support
