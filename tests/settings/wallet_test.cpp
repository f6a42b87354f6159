#include "settings/wallet.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/event.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"

namespace {

using store::Prefs;

class WalletTest : public ::testing::Test {
 protected:
  WalletTest() : prefs_(std::make_unique<store::PrefsStore>(dir_.Path())) { Prefs::Attach(prefs_.get()); }
  void Reopen() {
    prefs_.reset();
    prefs_ = std::make_unique<store::PrefsStore>(dir_.Path());
    Prefs::Attach(prefs_.get());
  }
  store_test::TempDir dir_;
  std::unique_ptr<store::PrefsStore> prefs_;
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

TEST_F(WalletTest, CommitNowIsOnDiskAtOnce) {
  EXPECT_TRUE(Wallet::Credit(1500, Wallet::Commit::Now));
  EXPECT_FALSE(prefs_->Engine().HasPendingWrites());
  Reopen();
  EXPECT_EQ(Wallet::Balance(), 1500);
}

}  // namespace
