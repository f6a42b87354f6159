/*
 * Tests the guarded fork used by the process tests: it refuses while another thread runs, since
 * the child would inherit that thread's locks but not the thread, and forks once the others have
 * ended. A helper thread that holds a mutex until it is joined stands for such a thread.
 */
#include "support/fork_alone.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A named thread that runs until Join: any thread like it (a server, a pool's worker) may hold a
// lock at the moment of a fork.
class LockHolder {
 public:
  LockHolder() {
    thread_ = std::thread([this] {
      ::pthread_setname_np(::pthread_self(), "lock-holder");
      std::unique_lock lock(mutex_);
      named_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return release_; });
    });
    // Waits until the thread has set its name, so a test that lists threads right after
    // construction finds it.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return named_; });
  }
  ~LockHolder() { Join(); }
  void Join() {
    // Makes a second call harmless: the destructor joins again after a test that has already done
    // so.
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool named_ = false;
  bool release_ = false;
  std::thread thread_;
};

TEST(ForkAloneThreads, RefusesToForkWhileAnotherThreadRunsAndNamesIt) {
  LockHolder holder;
  const auto others = test_support::OtherThreads();
  EXPECT_NE(std::find(others.begin(), others.end(), "lock-holder"), others.end());
  pid_t child = 0;
  // ForkAlone reports the refusal as a test failure itself; this macro expects that failure and
  // checks its text.
  EXPECT_NONFATAL_FAILURE(child = test_support::ForkAlone(), "other thread(s) run (");
  EXPECT_EQ(child, -1);
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child was made";
  EXPECT_EQ(errno, ECHILD);
}

TEST(ForkAloneThreads, ForksOnceTheOtherThreadsHaveEndedAndTheChildRunsOurCode) {
  LockHolder holder;
  holder.Join();
  const pid_t child = test_support::ForkAlone();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string grown;  // allocations and a thread of its own, as the game's children make
    for (int i = 0; i < 1000; ++i) grown += "x";
    std::atomic<bool> ran{false};
    std::thread([&] { ran = true; }).join();
    ::_exit(grown.size() == 1000 && ran ? 0 : 1);
  }
  // The child leaves by _exit, so its checks reach the parent only as the exit code.
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
