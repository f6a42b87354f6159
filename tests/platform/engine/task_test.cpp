#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/task.h"
#include "platform/engine/task_pool.h"
#include "support/fork_alone.h"

namespace {

using engine::MainThreadQueue;
using engine::Task;
using engine::TaskStatus;

// Holds work on a worker until it is opened.
class Gate {
 public:
  ~Gate() {
    if (opener_.joinable()) opener_.join();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
  }
  // Opens after a while, from a thread of its own: a Shutdown on the caller's thread begins first.
  void OpenSoon() {
    opener_ = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::lock_guard lock(mutex_);
      open_ = true;
      opened_.notify_all();
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  std::thread opener_;
};

// Drains the queue until pred holds; background work finishes in its own time.
template <class Pred>
bool DrainUntil(MainThreadQueue& q, Pred pred) {
  for (int i = 0; i < 5000 && !pred(); ++i) {
    q.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  q.Drain();
  return pred();
}

TEST(MainThreadQueueTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
  MainThreadQueue q;
  std::vector<int> order;
  q.Post([&] {
    order.push_back(1);
    q.Post([&] { order.push_back(3); });
  });
  q.Post([&] { order.push_back(2); });
  EXPECT_EQ(q.Drain(), 2u);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(q.Empty());
  EXPECT_EQ(q.Drain(), 1u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(q.Empty());
}

// One failing continuation must neither stop the others nor run twice.
TEST(MainThreadQueueTest, ThrowingWorkIsLoggedAndTheRestRuns) {
  engine::LogCapture cap;
  MainThreadQueue q;
  std::vector<int> order;
  q.Post([&] { order.push_back(1); });
  q.Post([] { throw std::runtime_error("lost connection"); });
  q.Post([&] { order.push_back(2); });
  q.Drain();
  q.Drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(cap.Texts(), (std::vector<std::string>{"main-thread work ended by an exception: lost connection"}));
}

TEST(TaskTest, CompletesOnceAndReportsItsOutcome) {
  Task<int> ok;
  ok.SetResult(4);
  ok.SetFaulted("late");
  ok.SetResult(5);
  EXPECT_EQ(ok.Status(), TaskStatus::Succeeded);
  EXPECT_EQ(ok.Result(), 4);
  EXPECT_EQ(ok.Error(), "");

  Task<int> bad;
  bad.SetFaulted("no route");
  bad.SetResult(1);
  EXPECT_EQ(bad.Status(), TaskStatus::Faulted);
  EXPECT_FALSE(bad.Result());
  EXPECT_EQ(bad.Error(), "no route");

  Task<int> canceled;
  canceled.SetCanceled();
  EXPECT_EQ(canceled.Status(), TaskStatus::Canceled);
  EXPECT_TRUE(canceled.IsCompleted());
}

TEST(TaskTest, ContinuationsRunWhereTheQueueDrainsWhenAttachedBeforeOrAfter) {
  MainThreadQueue q;
  Task<std::string> t;
  std::vector<std::string> got;
  t.ContinueOn(q, [&](const Task<std::string>& done) { got.push_back("before " + *done.Result()); });
  EXPECT_TRUE(q.Empty());
  t.SetResult("x");
  EXPECT_TRUE(got.empty());  // posted, not run
  t.ContinueOn(q, [&](const Task<std::string>& done) { got.push_back("after " + *done.Result()); });
  q.Drain();
  EXPECT_EQ(got, (std::vector<std::string>{"before x", "after x"}));
}

// A continuation waiting on a task that never completes (its work dropped at shutdown) goes away
// with the last copy of the task; it used to hold the task and so keep itself alive for ever.
TEST(TaskTest, ATaskThatNeverCompletesIsFreedWithItsContinuations) {
  MainThreadQueue q;
  auto sentinel = std::make_shared<int>(0);
  {
    Task<int> task;
    task.ContinueOn(q, [sentinel](const Task<int>&) {});
    EXPECT_EQ(sentinel.use_count(), 2);
  }
  EXPECT_EQ(sentinel.use_count(), 1);
}

TEST(TaskThreads, PoolResultsComeBackOnTheMainThread) {
  engine::TaskPool pool(3);
  MainThreadQueue q;
  const auto mainId = std::this_thread::get_id();
  constexpr int kTasks = 64;
  std::vector<int> results;
  std::atomic<int> wrongThread{0};
  for (int i = 0; i < kTasks; ++i) {
    auto t = engine::RunOnPool(pool, [i, mainId, &wrongThread] {
      if (std::this_thread::get_id() == mainId) ++wrongThread;
      return i * i;
    });
    t.ContinueOn(q, [&, mainId](const Task<int>& done) {
      if (std::this_thread::get_id() != mainId) ++wrongThread;
      results.push_back(*done.Result());
    });
  }
  ASSERT_TRUE(DrainUntil(q, [&] { return results.size() == kTasks; }));
  EXPECT_EQ(wrongThread.load(), 0);
  std::sort(results.begin(), results.end());
  for (int i = 0; i < kTasks; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)], i * i);
}

TEST(TaskThreads, WorkThatThrowsFaultsTheTask) {
  engine::TaskPool pool(2);
  MainThreadQueue q;
  std::string error;
  bool ran = false;
  auto t = engine::RunOnPool(pool, []() -> int { throw std::runtime_error("timed out"); });
  t.ContinueOn(q, [&](const Task<int>& done) {
    ran = true;
    error = done.Error();
    EXPECT_EQ(done.Status(), TaskStatus::Faulted);
  });
  ASSERT_TRUE(DrainUntil(q, [&] { return ran; }));
  EXPECT_EQ(error, "timed out");
}

TEST(TaskThreads, ContinuationAttachedWhileTheTaskCompletes) {
  engine::TaskPool pool(4);
  MainThreadQueue q;
  constexpr int kTasks = 200;
  std::atomic<int> runs{0};
  for (int i = 0; i < kTasks; ++i) {
    auto t = engine::RunOnPool(pool, [i] { return i; });
    t.ContinueOn(q, [&](const Task<int>&) { ++runs; });
    t.ContinueOn(q, [&](const Task<int>&) { ++runs; });
  }
  ASSERT_TRUE(DrainUntil(q, [&] { return runs.load() == 2 * kTasks; }));
  q.Drain();
  EXPECT_EQ(runs.load(), 2 * kTasks);
}

TEST(TaskThreads, InFlightCountsUnfinishedWorkAndShutdownDropsTheQueue) {
  Gate gate;
  std::atomic<int> ran{0};
  std::atomic<bool> started{false};
  {
    engine::TaskPool pool(1);
    pool.Submit([&] {
      started = true;
      gate.Wait();
      ++ran;
    });
    for (int i = 0; i < 5; ++i) pool.Submit([&] { ++ran; });
    EXPECT_EQ(pool.InFlight(), 6);
    while (!started) std::this_thread::yield();
    gate.OpenSoon();  // the running one finishes once shutdown has begun dropping the rest
    pool.Shutdown();
    EXPECT_EQ(pool.InFlight(), 0);
    pool.Submit([&] { ++ran; });  // refused after shutdown
    EXPECT_EQ(pool.InFlight(), 0);
  }
  EXPECT_EQ(ran.load(), 1);
}

// Uncounted work (storing a first run's files) runs like any other but never paces the game: it is
// not in flight, WaitIdleUntil does not wait for it, and dropping it at shutdown leaves the count
// of the counted work right.
TEST(TaskThreads, UncountedWorkRunsWithoutCountingAndIsDroppedCleanly) {
  Gate gate;
  std::atomic<int> ran{0};
  std::atomic<bool> started{false};
  engine::TaskPool pool(1);
  pool.SubmitUncounted([&] {
    started = true;
    gate.Wait();
    ++ran;
  });
  while (!started) std::this_thread::yield();
  EXPECT_EQ(pool.InFlight(), 0);
  EXPECT_TRUE(pool.WaitIdleUntil(std::chrono::steady_clock::now() + std::chrono::hours(1)));
  pool.Submit([&] { ++ran; });
  pool.SubmitUncounted([&] { ++ran; });
  EXPECT_EQ(pool.InFlight(), 1);
  gate.OpenSoon();
  pool.Shutdown();  // drops the two queued behind the running one
  EXPECT_EQ(pool.InFlight(), 0);
  EXPECT_EQ(ran.load(), 1);
}

// RequestStop is Shutdown without the join: running work sees its stop flag at once and the queue
// is dropped, while the caller goes on; Shutdown then joins.
TEST(TaskThreads, RequestStopEndsTheWorkersWithoutWaitingForThem) {
  std::atomic<bool> sawStop{false};
  std::atomic<int> ran{0};
  std::atomic<bool> started{false};
  engine::TaskPool pool(1);
  pool.Submit([&] {
    started = true;
    const std::atomic<bool>* stop = engine::TaskPool::CurrentStopFlag();
    while (!stop->load()) std::this_thread::yield();
    sawStop = true;
  });
  pool.Submit([&] { ++ran; });
  while (!started) std::this_thread::yield();
  pool.RequestStop();
  pool.Submit([&] { ++ran; });  // refused once stopping
  pool.Shutdown();
  EXPECT_TRUE(sawStop.load());
  EXPECT_EQ(pool.InFlight(), 0);
  EXPECT_EQ(ran.load(), 0);
}

// The headless host ends a paced step on this signal: it must come when the last work finishes,
// with that work's continuation already queued, and not before.
TEST(TaskThreads, WaitIdleUntilWakesWhenTheLastWorkFinishesWithItsContinuationQueued) {
  engine::TaskPool pool(2);
  MainThreadQueue q;
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  std::atomic<int> continued{0};
  for (int i = 0; i < 2; ++i) {
    pool.Submit([&] {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return release; });
      q.Post([&] { ++continued; });
    });
  }
  // Still running at the deadline: the wait gives up and says so.
  EXPECT_FALSE(pool.WaitIdleUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(5)));
  EXPECT_EQ(pool.InFlight(), 2);
  std::thread releaser([&] {
    std::lock_guard lock(m);
    release = true;
    cv.notify_all();
  });
  // A deadline far beyond the work: returning at all shows the wake-up came from the work.
  EXPECT_TRUE(pool.WaitIdleUntil(std::chrono::steady_clock::now() + std::chrono::hours(1)));
  releaser.join();
  EXPECT_EQ(pool.InFlight(), 0);
  EXPECT_EQ(q.Drain(), 2u);
  EXPECT_EQ(continued.load(), 2);
  // Nothing in flight: no wait at all.
  EXPECT_TRUE(pool.WaitIdleUntil(std::chrono::steady_clock::now() + std::chrono::hours(1)));
}

TEST(TaskThreads, EngineDeliversContinuationsInTheFrame) {
  engine::Engine e;
  std::vector<std::string> got;
  auto t = engine::RunOnPool(e.tasks(), [] { return std::string("config"); });
  t.ContinueOn(e.mainThread(), [&](const Task<std::string>& done) {
    got.push_back(*done.Result() + " at frame " + std::to_string(engine::Engine::Current().time().frameCount));
  });
  for (int i = 0; i < 5000 && got.empty(); ++i) {
    e.Tick(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].starts_with("config at frame "));
  EXPECT_FALSE(e.BackgroundBusy());
}

}  // namespace

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Under an address-space limit that leaves room for a few thread stacks only, a pool asked for 64
// workers runs with what it got and says so, instead of ending the process.
TEST(TaskPoolLimitTest, APoolThatGetsFewerThreadsThanAskedRunsWithThemAndLogsIt) {
  if (kSanitized) GTEST_SKIP() << "sanitizers reserve more address space than the limit allows";
  const pid_t child = test_support::ForkAlone();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    const rlimit limit{used + (48u << 20), used + (48u << 20)};  // about five 8 MB stacks
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(10);
    engine::LogCapture log;
    std::size_t threads = 0;
    std::atomic<bool> ran{false};
    {
      engine::TaskPool pool(64);
      threads = pool.Threads();
      pool.Submit([&] { ran = true; });
      for (int i = 0; i < 1000 && !ran; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool logged = !log.Lines().empty() && log.Lines()[0].level == engine::LogLevel::Error &&
                        log.Lines()[0].text.find("of 64 worker threads") != std::string::npos;
    ::_exit(threads > 0 && threads < 64 && ran && logged ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace

namespace {

// Work a pool drops at shutdown never completes its task; the continuation waiting on it must not
// keep the task (and whatever the continuation holds) alive for ever.
TEST(TaskThreads, AContinuationOfWorkDroppedAtShutdownIsFreed) {
  engine::MainThreadQueue queue;
  std::weak_ptr<int> held;
  {
    engine::TaskPool pool(1);
    std::atomic<bool> release{false};
    pool.Submit([&] {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    {
      auto token = std::make_shared<int>(7);
      held = token;
      engine::Task<int> dropped = engine::RunOnPool(pool, [] { return 1; });
      dropped.ContinueOn(queue, [token](const engine::Task<int>&) {});
    }
    std::thread stopper([&] { pool.Shutdown(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the queued work is dropped by now
    release = true;
    stopper.join();
  }
  queue.Drain();
  EXPECT_TRUE(held.expired()) << "the dropped task keeps its continuation alive";
}

}  // namespace
