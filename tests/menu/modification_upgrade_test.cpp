/*
 * Follows an upgrade from the price label through the click and the pop-up to the charge and the
 * new level. Each test starts its Garage from stored integers, presses buttons by name, and checks
 * the store, the shown car's ModApplier and the labels. A confirmed purchase takes effect at once,
 * but its price label is redrawn on a frame, so tests step one before reading it again.
 */
#include "menu/modification_upgrade.h"

#include <gtest/gtest.h>

#include "menu/main_menu_handler.h"
#include "menu_world.h"

namespace {

using menu_test::MenuWorld;
using menu_test::WorldOptions;
using store::Prefs;

const std::vector<UpgradeClass> kAllUpgrades{UpgradeClass::Speed, UpgradeClass::Handling, UpgradeClass::Brake,
                                             UpgradeClass::Siren, UpgradeClass::NOS,      UpgradeClass::Turbo};

// A garage with every upgrade button, opened on the first (free) car.
struct Garage {
  // Two frames after the panel opens, the labels hold their first prices.
  explicit Garage(std::map<std::string, int> stored, bool withBase = true) : w(Options(std::move(stored), withBase)) {
    w.handler().EnableMenuWithoutDelay(w.handler().carSelectionMenu.Get());
    w.Frames(2);
  }
  // Static because it runs to build w, before the Garage has a world to work with.
  static WorldOptions Options(std::map<std::string, int> stored, bool withBase) {
    // emplace keeps an existing entry, so a base price given by a test wins over this 2000.
    if (withBase) stored.emplace("base_upgrade_price", 2000);
    return {.storedInts = std::move(stored), .upgrades = kAllUpgrades};
  }
  // The names here and in ButtonName must match those BuildMenu gives the buttons and labels.
  std::string Label(UpgradeClass c) { return w.TextOf("priceLabel " + std::to_string(static_cast<int>(c))); }
  std::string ButtonName(UpgradeClass c) { return "Upgrade " + std::to_string(static_cast<int>(c)); }
  bool Interactable(UpgradeClass c) { return w.Object(ButtonName(c)).GetComponent<ui::Button>()->interactable; }
  bool Press(UpgradeClass c) { return w.Press(ButtonName(c)); }
  // The applier of the spawned car on show, not of its prefab, so levels read here are those of
  // the car the player sees.
  racing::ModApplier& Shown() { return *w.handler().currentModAppliers[static_cast<std::size_t>(w.handler().carIndex)]; }

  MenuWorld w;
};

TEST(ModificationUpgrades, PriceGrowsWithTheLevelUntilUpgraded) {
  // The price is the base times the next level: at level 3 it is 2000 × 4 = 8000. Level 5 is the
  // top and has no price.
  const std::pair<int, const char*> cases[] = {{0, "2000"}, {1, "4000"}, {2, "6000"},
                                               {3, "8000"}, {4, "10000"}, {5, "UPGRADED"}};
  for (const auto& [level, label] : cases) {
    SCOPED_TRACE(level);
    Garage g({{"Car0 (Clone)HandlingLevel", level}});
    EXPECT_EQ(g.Label(UpgradeClass::Handling), label);
    EXPECT_EQ(g.Interactable(UpgradeClass::Handling), level < 5);
    // Just the handling level was stored, so speed stays at its first price.
    EXPECT_EQ(g.Label(UpgradeClass::Speed), "2000");
  }
}

TEST(ModificationUpgrades, ConfirmedSpeedUpgradeChargesAndRaisesTheLevel) {
  Garage g({{"Currency", 5000}});
  ASSERT_TRUE(g.Press(UpgradeClass::Speed));
  EXPECT_EQ(g.w.TextOf("msgPopUpText"), "Do you want to upgrade this mod for 2000 coins?");
  EXPECT_TRUE(g.w.Object("yesButton").activeSelf());
  EXPECT_EQ(Prefs::GetInt("Currency"), 5000);  // nothing before the confirmation

  // No frame runs between yes and the checks up to the pop-up: charge, level, stored key and
  // garage balance are all done within the press.
  ASSERT_TRUE(g.w.Press("yesButton"));
  EXPECT_EQ(Prefs::GetInt("Currency"), 3000);
  EXPECT_EQ(g.Shown().speedLevel, 1);
  EXPECT_EQ(Prefs::GetInt("Car0 (Clone)SpeedLevel"), 1);
  EXPECT_EQ(g.w.TextOf("garageCurrency"), "3000");
  EXPECT_FALSE(g.w.Object("popupMessage").activeSelf());
  g.w.Frames(1);
  EXPECT_EQ(g.Label(UpgradeClass::Speed), "4000");
}

TEST(ModificationUpgrades, LastStepWithTheExactBalanceMaxesTheClass) {
  // The step from level 4 costs 2000 × 5 = 10000, so a balance equal to the price has to be
  // enough.
  Garage g({{"Currency", 10000}, {"Car0 (Clone)BrakeLevel", 4}});
  ASSERT_TRUE(g.Press(UpgradeClass::Brake));
  ASSERT_TRUE(g.w.Press("yesButton"));
  EXPECT_EQ(Prefs::GetInt("Currency"), 0);
  EXPECT_EQ(g.Shown().brakeLevel, 5);
  g.w.Frames(1);
  EXPECT_EQ(g.Label(UpgradeClass::Brake), "UPGRADED");
  EXPECT_FALSE(g.Interactable(UpgradeClass::Brake));
  EXPECT_FALSE(g.Press(UpgradeClass::Brake));
}

TEST(ModificationUpgrades, TooFewCoinsChangeNothing) {
  // One coin short of the first step at 2000.
  Garage g({{"Currency", 1999}});
  ASSERT_TRUE(g.Press(UpgradeClass::Speed));
  EXPECT_EQ(g.w.TextOf("msgPopUpText"), "Not enough coins");
  // The refusal is a plain notice with a back button, so there is no yes to press.
  EXPECT_TRUE(g.w.Object("backPopup").activeSelf());
  EXPECT_FALSE(g.w.Object("yesButton").activeSelf());
  EXPECT_EQ(Prefs::GetInt("Currency"), 1999);
  EXPECT_EQ(g.Shown().speedLevel, 0);
}

TEST(ModificationUpgrades, BalanceThatFellBeforeYesBuysNothing) {
  Garage g({{"Currency", 2000}});
  ASSERT_TRUE(g.Press(UpgradeClass::Speed));
  // Lowers the balance while the question is open. The price is checked again on yes, and 100 no
  // longer covers 2000.
  Prefs::SetInt("Currency", 100);
  ASSERT_TRUE(g.w.Press("yesButton"));
  EXPECT_EQ(Prefs::GetInt("Currency"), 100);
  EXPECT_EQ(g.Shown().speedLevel, 0);
  EXPECT_FALSE(g.w.Object("popupMessage").activeSelf());
}

TEST(ModificationUpgrades, ExtrasAreGrantedForNothing) {
  for (UpgradeClass extra : {UpgradeClass::Siren, UpgradeClass::NOS, UpgradeClass::Turbo}) {
    SCOPED_TRACE(static_cast<int>(extra));
    Garage g({{"Currency", 0}});
    EXPECT_EQ(g.Label(extra), "0");
    // Collects each write to the balance, including one that leaves it unchanged, which reading
    // the store afterwards would not reveal.
    std::vector<int> currencyWrites;
    engine::Subscription link = Prefs::OnSetPrefsInt.Connect(engine::Delegate<void(const std::string&, int)>::From(
        [&](const std::string& key, int value) { if (key == "Currency") currencyWrites.push_back(value); }));
    ASSERT_TRUE(g.Press(extra));
    EXPECT_EQ(g.w.TextOf("msgPopUpText"), "Do you want to upgrade this mod for 0 coins?");
    ASSERT_TRUE(g.w.Press("yesButton"));
    EXPECT_EQ(currencyWrites, std::vector<int>{0});  // the same balance is written again
    const racing::ModApplier& car = g.Shown();
    // Comparing each flag with the class just bought also proves that the other extras were not
    // granted. A siren is attached as well as bought.
    EXPECT_EQ(car.sirenBought, extra == UpgradeClass::Siren);
    EXPECT_EQ(car.sirenAttached, extra == UpgradeClass::Siren);
    EXPECT_EQ(car.nosBought, extra == UpgradeClass::NOS);
    EXPECT_EQ(car.turboBought, extra == UpgradeClass::Turbo);
    g.w.Frames(1);
    EXPECT_EQ(g.Label(extra), "UPGRADED");
    EXPECT_FALSE(g.Interactable(extra));
  }
}

TEST(ModificationUpgrades, WithoutABasePricePerformanceStepsAreFree) {
  // The missing base price counts as 0, so the first step costs 0 × 1 = 0, yet the level still
  // rises.
  Garage g({{"Currency", 0}}, /*withBase=*/false);
  EXPECT_EQ(g.Label(UpgradeClass::Speed), "0");
  ASSERT_TRUE(g.Press(UpgradeClass::Speed));
  ASSERT_TRUE(g.w.Press("yesButton"));
  EXPECT_EQ(g.Shown().speedLevel, 1);
  EXPECT_EQ(Prefs::GetInt("Currency"), 0);
}

TEST(ModificationUpgrades, HugeBasePriceSaturatesInsteadOfWrapping) {
  // The fourth step would cost 1500000000 × 4 = 6000000000, far above INT_MAX. Cut to 32 bits it
  // would read 1705032704, a believable but wrong price.
  Garage g({{"Currency", 5000}, {"base_upgrade_price", 1500000000}, {"Car0 (Clone)SpeedLevel", 3}}, false);
  EXPECT_EQ(g.Label(UpgradeClass::Speed), std::to_string(INT_MAX));
  ASSERT_TRUE(g.Press(UpgradeClass::Speed));
  EXPECT_EQ(g.w.TextOf("msgPopUpText"), "Not enough coins");
}

TEST(ModificationUpgrades, CarChangeRepricesForTheShownCar) {
  // Car0 at level 2 asks 2000 × 3 = 6000; Car1 has no stored level and asks 2000.
  Garage g({{"Car0 (Clone)SpeedLevel", 2}, {"Car1 (Clone)Owned", 1}});
  EXPECT_EQ(g.Label(UpgradeClass::Speed), "6000");
  g.w.handler().PositiveCarIndex();
  g.w.Frames(1);
  EXPECT_EQ(g.Label(UpgradeClass::Speed), "6000");  // until told
  // Paging alone does not reprice a button. CarChange tells it to, and the label follows on the
  // next frame.
  g.w.Upgrade(UpgradeClass::Speed).CarChange();
  g.w.Frames(1);
  EXPECT_EQ(g.Label(UpgradeClass::Speed), "2000");
}

}  // namespace
