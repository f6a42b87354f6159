#include "settings/wallet.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/event.h"
#include "platform/session/local_session.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"

namespace {

using store::Prefs;

class WalletTest : public ::testing::Test {
 protected:
  WalletTest() { Start(); }
  void Start() { session_.emplace(engine::Settings(), session::LocalSessionDef{.dataDir = dir_.Path()}); }
  // The next run of the game on the same data directory.
  void Reopen() {
    session_.reset();
    Start();
  }
  store::PrefsStore& prefs() { return *session_->prefs; }

  store_test::TempDir dir_;
  std::optional<session::LocalSession> session_;  // the store, attached, and an engine
};

TEST_F(WalletTest, CreditAndDebitSaturateAndNotifyTheLabelsOnce) {
  std::vector<std::pair<std::string, int>> writes;
  engine::Subscription link = Prefs::OnSetPrefsInt.Connect(engine::Delegate<void(const std::string&, int)>::From(
      [&](const std::string& key, int value) { writes.emplace_back(key, value); }));
  EXPECT_EQ(Wallet::Balance(), 0) << "nothing stored";
  Wallet::Credit(INT_MAX - 5);
  Wallet::Credit(65000);
  Wallet::Debit(INT_MAX);
  Wallet::Debit(INT_MAX);
  Wallet::Debit(INT_MAX);
  EXPECT_EQ(writes, (std::vector<std::pair<std::string, int>>{{"Currency", INT_MAX - 5},
                                                               {"Currency", INT_MAX},
                                                               {"Currency", 0},
                                                               {"Currency", -INT_MAX},
                                                               {"Currency", INT_MIN}}));
  EXPECT_EQ(Wallet::Balance(), INT_MIN);
}

// A phone's system ends a game without asking: every change of the balance is on disk as it happens,
// together with whatever was bought just before it.
TEST_F(WalletTest, EveryChangeIsOnDiskAtOnceWithTheWritesBeforeIt) {
  EXPECT_TRUE(Wallet::Credit(1500));
  EXPECT_FALSE(prefs().Engine().HasPendingWrites());
  Reopen();
  EXPECT_EQ(Wallet::Balance(), 1500);
  Prefs::SetInt("Car1 (Clone)Owned", 1);
  EXPECT_TRUE(Wallet::Debit(1000));
  EXPECT_FALSE(prefs().Engine().HasPendingWrites());
  Reopen();
  EXPECT_EQ(Wallet::Balance(), 500);
  EXPECT_EQ(Prefs::GetInt("Car1 (Clone)Owned"), 1);
}

}  // namespace
