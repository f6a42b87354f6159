/*
 * Checks the menu's coin labels and its buying of currency against the stored balance. Each
 * MenuWorld starts from given stored values and runs the menu handler. The first frame fills the
 * labels, and after that they follow writes to the store through its change event. Tests therefore
 * run one frame before they write.
 */
#include <gtest/gtest.h>

#include <climits>

#include "menu/main_menu_handler.h"
#include "menu_world.h"

namespace {

using menu_test::MenuWorld;
using store::Prefs;

TEST(CoinPanel, FirstFrameShowsTheStoredBalanceInBothLabels) {
  MenuWorld w({.storedInts = {{"Currency", 1000000}}});
  EXPECT_EQ(w.TextOf("currency"), "scene");
  w.Frames(1);
  EXPECT_EQ(w.TextOf("currency"), "1000000");
  EXPECT_EQ(w.TextOf("garageCurrency"), "1000000");
}

TEST(CoinPanel, LabelsFollowEveryCurrencyWriteInTheSameFrame) {
  MenuWorld w({.storedInts = {{"Currency", 5000}}});
  w.Frames(1);
  Prefs::SetInt("Currency", -250);
  // No frame runs between the write and the check: the label is set from within SetInt.
  EXPECT_EQ(w.TextOf("currency"), "-250");
  EXPECT_EQ(w.TextOf("garageCurrency"), "-250");
  Prefs::SetInt("SelectedModeIndex", 3);
  Prefs::SetInt("currency", 99);  // keys are case-sensitive
  EXPECT_EQ(w.TextOf("currency"), "-250");
}

TEST(CoinPanel, DisabledHandlerStopsListening) {
  MenuWorld w({.storedInts = {{"Currency", 5000}}});
  w.Frames(1);
  w.handler().SetEnabled(false);
  Prefs::SetInt("Currency", 10);
  EXPECT_EQ(w.TextOf("currency"), "5000");
  w.handler().SetEnabled(true);
  Prefs::SetInt("Currency", 20);
  EXPECT_EQ(w.TextOf("currency"), "20");
  // Counts after a disable and an enable: a subscription left behind would make it 2.
  EXPECT_EQ(Prefs::OnSetPrefsInt.SubscriberCount(), 1u);
}

TEST(CoinPanel, BuyCurrencyAddsSaturatesAndSaves) {
  struct Case {
    int balance;
    int amount;
    int expected;
  };
  const Case cases[] = {
      {5000, 2000, 7000},
      {5000, -6000, -1000},
      {INT_MAX - 10, 2000, INT_MAX},  // would wrap to a negative balance
      {INT_MIN + 10, -2000, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    MenuWorld w({.storedInts = {{"Currency", c.balance}}});
    w.Frames(1);
    // Leaves an unrelated write waiting, so the check below shows that buying flushes the whole
    // store, not just its own key.
    Prefs::SetInt("SelectedModeIndex", 1);  // pending until a save
    w.handler().BuyCurrency(c.amount);
    EXPECT_EQ(Prefs::GetInt("Currency"), c.expected);
    EXPECT_FALSE(w.prefs().Engine().HasPendingWrites()) << "saved at once";
    EXPECT_EQ(w.TextOf("garageCurrency"), std::to_string(c.expected));
  }
}

TEST(CoinPanel, WithoutPurchaseManagerPackButtonsAndLabelsStayPut) {
  MenuWorld w({.storedInts = {{"coin_pack_1_amount", 10000}}});
  w.Frames(1);
  // With no purchase manager these calls have to return without touching anything.
  w.handler().BuyCoinPack1();
  w.handler().BuyCoinPack2();
  w.handler().BuyCoinPack3();
  for (const char* label : {"coinPack1Price", "coinPack1amount", "coinPack2amount", "coinPack3Price"})
    EXPECT_EQ(w.TextOf(label), "scene") << label;
}

TEST(CoinPanel, FirstFrameFillsThePackAmounts) {
  MenuWorld w({.storedInts = {{"coin_pack_1_amount", 10000}, {"coin_pack_2_amount", 22000}},
               .purchaseManager = true});
  w.Frames(1);
  EXPECT_EQ(w.TextOf("coinPack1amount"), "10000");
  EXPECT_EQ(w.TextOf("coinPack2amount"), "22000");
  // Pack 3 has no stored amount, and a missing key shows as 0.
  EXPECT_EQ(w.TextOf("coinPack3amount"), "0");
  EXPECT_EQ(w.TextOf("coinPack2Price"), "");
}

}  // namespace
