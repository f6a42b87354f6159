// The garage's card for the car on show (GarageCarInfo) and the further balance labels
// (CoinBalanceLabel), on the small menu world: what a player reads while paging, buying and
// upgrading.
#include <gtest/gtest.h>

#include "menu/coin_balance_label.h"
#include "menu/garage_car_info.h"
#include "menu/main_menu_handler.h"
#include "menu_world.h"
#include "settings/wallet.h"

namespace {

using menu_test::MenuWorld;
using menu_test::WorldOptions;

// The world's garage with a card on the garage panel; the world's cars all drive 200 km/h,
// handling and brake 0.5 (the best figures are theirs at the top level, ×1.25).
struct Garage {
  // The balance covers Car1 at 25000 but not Car2 at 60000, so one test can buy a car and still
  // find the next one for sale.
  Garage() : w(WorldOptions{.storedInts = {{"Currency", 30000}, {"base_upgrade_price", 100}},
                            .upgrades = {UpgradeClass::Speed}}) {
    engine::GameObject& panel = *w.handler().carSelectionMenu;
    // The panel is still hidden at this point, so the card gets its labels and bars before it is
    // first shown.
    card = &w.Make("card", &panel).AddComponent<GarageCarInfo>();
    card->carName = &w.Label("carName", &panel, "");
    card->carPrice = &w.Label("carPrice", &panel, "");
    card->speedBar = &w.Make("speedBar", &panel).AddComponent<ui::Slider>();
    card->handlingBar = &w.Make("handlingBar", &panel).AddComponent<ui::Slider>();
    card->brakeBar = &w.Make("brakeBar", &panel).AddComponent<ui::Slider>();
    // Has to follow the wiring above, because showing the panel also shows the card under it.
    w.handler().EnableMenuWithoutDelay(&panel);
    w.Frames(2);
  }
  std::string Price() { return w.TextOf("carPrice"); }
  float Speed() { return card->speedBar->value(); }

  // The world owns the scene objects; card points into its menu scene and must not be used once
  // that scene is gone.
  MenuWorld w;
  GarageCarInfo* card = nullptr;
};

TEST(GarageCard, NamesTheCarAndShowsItsPriceUntilItIsBought) {
  Garage g;
  EXPECT_EQ(g.w.TextOf("carName"), "CAR0");
  EXPECT_EQ(g.Price(), "OWNED") << "the free first car";
  g.w.handler().PositiveCarIndex();
  g.w.Frames(1);
  EXPECT_EQ(g.w.TextOf("carName"), "CAR1");
  EXPECT_EQ(g.Price(), "25000 COINS");
  // BuyCar is called without confirming a pop-up: 30000 - 25000 leaves 5000, and the label is read
  // after one frame.
  g.w.handler().BuyCar();
  g.w.Frames(1);
  EXPECT_EQ(g.Price(), "OWNED") << "the purchase shows on the next frame";
  g.w.handler().PositiveCarIndex();
  g.w.Frames(1);
  EXPECT_EQ(g.Price(), "60000 COINS") << "and the next car is still for sale";
}

TEST(GarageCard, BarsShowTheFiguresWithTheUpgradesCountedIn) {
  Garage g;
  // The best figure is 200 × 1.25 = 250, so the bar stands at 200 / 250 = 0.8. Handling and brake
  // give the same share: 0.5 / 0.625.
  EXPECT_FLOAT_EQ(g.Speed(), 0.8f) << "200 of the best 250 km/h";
  EXPECT_FLOAT_EQ(g.card->handlingBar->value(), 0.8f);
  EXPECT_FLOAT_EQ(g.card->brakeBar->value(), 0.8f);
  // The click opens the confirmation; the level rises when yes is pressed.
  g.w.Upgrade(UpgradeClass::Speed).OnClick();
  ASSERT_TRUE(g.w.Press("yesButton"));
  g.w.Frames(1);
  // One of five levels adds 5 %: 200 × 1.05 = 210, and 210 / 250 = 0.84.
  EXPECT_FLOAT_EQ(g.Speed(), 0.84f) << "one level: 210 km/h";
  EXPECT_FLOAT_EQ(g.card->handlingBar->value(), 0.8f) << "the other figures stay";
}

TEST(GarageCard, ReadsTheCarAgainAfterTheGarageWasHidden) {
  Garage g;
  g.w.handler().EnableMenuWithoutDelay(g.w.handler().homeMenu.Get());
  // The index moves while the garage panel is hidden, so the card has to pick up Car1 when it is
  // shown again.
  g.w.handler().PositiveCarIndex();
  g.w.handler().EnableMenuWithoutDelay(g.w.handler().carSelectionMenu.Get());
  g.w.Frames(1);
  EXPECT_EQ(g.w.TextOf("carName"), "CAR1");
}

TEST(GarageCard, DisplayNamesSplitTheCatalogueNameAtItsCapitals) {
  // A capital after a lower-case letter gets a space before it, then all is put in capitals. A
  // digit starts no new word, an existing space is not doubled, and an empty name stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"StreetHatch", "STREET HATCH"}, {"VortexR", "VORTEX R"}, {"Car0", "CAR0"}, {"Two Words", "TWO WORDS"}, {"", ""}};
  for (const auto& [name, shown] : cases) EXPECT_EQ(GarageCarInfo::DisplayName(name), shown) << name;
}

TEST(CoinBalanceLabel, ShowsTheBalanceWhenShownAndFollowsEveryChange) {
  MenuWorld w(WorldOptions{.storedInts = {{"Currency", 1200}}});
  engine::GameObject& panel = *w.handler().shopMenu;
  // The component sits on the same object as the text it fills.
  w.Label("shopBalance", &panel, "").gameObject().AddComponent<CoinBalanceLabel>();
  w.handler().EnableMenuWithoutDelay(&panel);
  EXPECT_EQ(w.TextOf("shopBalance"), "1200") << "shown with the panel";
  Wallet::Credit(300);
  EXPECT_EQ(w.TextOf("shopBalance"), "1500") << "in the same frame as the write";
  w.handler().EnableMenuWithoutDelay(w.handler().homeMenu.Get());
  Wallet::Debit(500);
  EXPECT_EQ(w.TextOf("shopBalance"), "1500") << "hidden, it does not listen";
  w.handler().EnableMenuWithoutDelay(&panel);
  EXPECT_EQ(w.TextOf("shopBalance"), "1000") << "and reads the balance again when shown";
}

}  // namespace
