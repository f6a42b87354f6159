// Coin purchases killed (SIGKILL) at random moments and at the moments that matter most, on fresh and
// used data directories. After each kill the game starts again on the same directory and must hold
// the starting coins plus every pack the store approved, each exactly once.
//
// A run: a child process boots the whole game (splash, then main menu) and buys packs in a loop,
// reporting each step through a pipe; it is killed at a random moment, or kills itself at a
// targeted point. The parent then restarts the game on the directory until the store has handed
// back every open purchase, and compares the balance with what the reports say was approved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_session.h"
#include "content/default_settings.h"
#include "monetisation/die_after_process_purchase.h"
#include "monetisation/iap_manager.h"
#include "platform/services/purchasing.h"
#include "platform/services/sandbox_store.h"
#include "platform/store/prefs.h"
#include "support/fork_alone.h"

namespace {

namespace fs = std::filesystem;
using monetisation_test::DieAfterProcessPurchase;

enum class Kill { Random, AfterApproval, InsideProcessPurchase };

const char* Name(Kill k) {
  switch (k) {
    case Kill::Random: return "random moment";
    case Kill::AfterApproval: return "approve->credit window";
    case Kill::InsideProcessPurchase: return "after the credit, before the store closes it";
  }
  return "?";
}

struct Pack {
  const std::string& productId;
  int amount;  // the first-run amount
};

const Pack kPacks[] = {{IAPManager::PRODUCT_BUY_CoinPack_1, 10000},
                       {IAPManager::PRODUCT_BUY_CoinPack_2, 22000},
                       {IAPManager::PRODUCT_BUY_CoinPack_3, 65000}};

engine::Settings SettingsFor(const fs::path& dir) {
  engine::Settings s = content::DefaultSettings();
  s.Set("dataDir", dir.string());
  return s;
}

int Balance() { return store::Prefs::GetInt("Currency"); }

void Frames(app::GameSession& session, int n) {
  for (int i = 0; i < n; ++i) {
    session.engine().Tick(1 / 60.f);
    session.AfterFrame();
  }
}

// Ticks until the main menu is up (the store has initialised and handed back open purchases).
bool ReachMenu(app::GameSession& session) {
  for (int i = 0; i < 3000 && session.engine().scenes().activeSceneIndex() != 1; ++i) {
    Frames(session, 1);
    if (i % 60 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the config fetch
  }
  Frames(session, 3);
  return session.engine().scenes().activeSceneIndex() == 1;
}

void Report(int fd, const std::string& line) {
  std::string text = line + "\n";
  (void)!::write(fd, text.data(), text.size());
}

// The child: boots, then buys packs; "approving I" before and "approved I" after each approval,
// "credited" once the store has closed it. Never returns.
[[noreturn]] void Buyer(const fs::path& dir, int fd, Kill kill, unsigned seed) {
  std::mt19937 random(seed);
  app::GameSession session(SettingsFor(dir));
  DieAfterProcessPurchase dying(session.sandboxStore());
  if (kill == Kill::InsideProcessPurchase) session.engine().Provide<services::PurchasingBackend>(&dying);
  session.Boot();
  if (!ReachMenu(session)) ::_exit(4);
  Report(fd, "menu");
  const int targetPurchase = static_cast<int>(random() % 3);
  for (int n = 0; n < 12; ++n) {
    const int pack = static_cast<int>(random() % 3);
    IAPManager::Instance()->BuyCoin(kPacks[pack].productId);
    Report(fd, "approving " + std::to_string(pack));
    if (!session.sandboxStore().Approve()) ::_exit(5);
    Report(fd, "approved " + std::to_string(pack));
    if (kill == Kill::AfterApproval && n == targetPurchase) ::raise(SIGKILL);
    dying.armed = kill == Kill::InsideProcessPurchase && n == targetPurchase;
    Frames(session, 2);
    if (!session.sandboxStore().OpenTransactions().empty()) ::_exit(6);
    Report(fd, "credited");
  }
  session.Shutdown();
  ::_exit(0);
}

struct Outcome {
  std::string lastStep = "booting";
  int approvedAmount = 0;
  bool killed = false;
};

// Reads the child's reports. A kill between "approving" and "approved" leaves the approval
// unknown: the store's journal then tells, since nothing ran after the approval to close it.
Outcome Collect(const std::string& reports, const fs::path& dir) {
  Outcome o;
  std::istringstream in(reports);
  int approving = -1;
  for (std::string word; in >> word;) {
    o.lastStep = word;
    if (word == "approving" || word == "approved") {
      int pack = 0;
      in >> pack;
      if (word == "approving") approving = pack;
      if (word == "approved") o.approvedAmount += kPacks[pack].amount, approving = -1;
    }
  }
  if (approving >= 0) {
    std::ifstream journal(dir / "sandbox_store_transactions.json");
    std::stringstream text;
    text << journal.rdbuf();
    if (text.str().find(kPacks[approving].productId) != std::string::npos) o.approvedAmount += kPacks[approving].amount;
  }
  return o;
}

// Starts the game again and lets the store hand back what is open; the balance it then holds.
int BalanceAfterRestart(const fs::path& dir, bool& journalEmpty) {
  app::GameSession session(SettingsFor(dir));
  session.Boot();
  ReachMenu(session);
  journalEmpty = session.sandboxStore().OpenTransactions().empty();
  int balance = Balance();
  session.Shutdown();
  return balance;
}

// A data directory a player has used: one pack bought and saved, the game quit normally.
int UseDirectory(const fs::path& dir) {
  app::GameSession session(SettingsFor(dir));
  session.Boot();
  ReachMenu(session);
  IAPManager::Instance()->BuyCoin(kPacks[0].productId);
  session.sandboxStore().Approve();
  Frames(session, 2);
  int balance = Balance();
  session.Shutdown();
  return balance;
}

struct RunResult {
  std::string step;
  int lost = 0;
  int doubled = 0;
};

RunResult RunOnce(const fs::path& dir, bool used, Kill kill, std::mt19937& random,
                  std::chrono::microseconds randomSpan) {
  fs::remove_all(dir);
  const int start = used ? UseDirectory(dir) : 5000;
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  const unsigned childSeed = random();
  const pid_t child = test_support::ForkAlone();
  if (child == 0) {
    ::close(pipeFds[0]);
    Buyer(dir, pipeFds[1], kill, childSeed);
  }
  ::close(pipeFds[1]);
  if (child < 0) {  // kill(-1) below would signal every process of the user
    ::close(pipeFds[0]);
    return {"not started"};
  }
  if (kill == Kill::Random) {
    std::uniform_int_distribution<long> delay(0, randomSpan.count());
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
  }
  std::string reports;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) reports.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
      << "the buyer failed on its own: status " << status;

  Outcome outcome = Collect(reports, dir);
  bool journalEmpty = false;
  const int expected = start + outcome.approvedAmount;
  const int balance = BalanceAfterRestart(dir, journalEmpty);
  EXPECT_TRUE(journalEmpty) << "open purchases left after the restart";
  EXPECT_EQ(balance, expected) << (used ? "used" : "fresh") << " directory, killed at " << Name(kill)
                               << " after \"" << outcome.lastStep << "\"";
  RunResult r;
  r.step = WIFSIGNALED(status) ? outcome.lastStep : "not killed (ran to the end)";
  if (balance < expected) r.lost = expected - balance;
  if (balance > expected) r.doubled = balance - expected;
  return r;
}

TEST(PurchaseKill, EveryApprovedPackIsPaidExactlyOnceWhereverTheGameDies) {
  const fs::path dir = fs::temp_directory_path() / ("nightlane-kill-" + std::to_string(::getpid()));
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  RecordProperty("seed", static_cast<int>(seed));
  SCOPED_TRACE("seed " + std::to_string(seed));

  // How long a buyer takes to run to its end: the span random kills are drawn from.
  auto began = std::chrono::steady_clock::now();
  RunOnce(dir, false, Kill::Random, random, std::chrono::microseconds(0));  // killed at once: calibrates the restart
  auto restartCost = std::chrono::steady_clock::now() - began;
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(restartCost * 3 / 2);

  std::map<std::string, int> kills;
  int runs = 0, lost = 0, doubled = 0;
  for (Kill kill : {Kill::AfterApproval, Kill::InsideProcessPurchase, Kill::Random, Kill::Random}) {
    for (bool used : {false, true}) {
      for (int i = 0; i < 6; ++i) {
        RunResult r = RunOnce(dir, used, kill, random, span);
        ++runs;
        ++kills[std::string(Name(kill)) + (kill == Kill::Random ? " (after \"" + r.step + "\")" : "")];
        lost += r.lost;
        doubled += r.doubled;
      }
    }
  }
  std::printf("purchase kill test: %d runs, %d coins lost, %d coins credited twice, seed %u\n", runs, lost,
              doubled, seed);
  for (const auto& [window, count] : kills) std::printf("  %3d killed at %s\n", count, window.c_str());
  fs::remove_all(dir);
}

}  // namespace
