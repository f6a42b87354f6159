/*
 * Checks the paint and wheel shops of the garage: what a choice costs, what gets stored and what
 * the car then wears. Shops builds a menu world with a given balance and opens the paint shop, and
 * tests call SelectColor or SelectWheel with item numbers that start at 1. Results are read from
 * the store, the price labels and the car's renderers. Ownership and choice are stored under keys
 * that begin with the car object's name, which ties them to one car.
 */
#include "menu/customisation_shop.h"

#include <gtest/gtest.h>

#include "menu/main_menu_handler.h"
#include "menu_world.h"
#include "platform/engine/event.h"

namespace {

using menu_test::MenuWorld;
using menu_test::WorldOptions;
using store::Prefs;

// A garage on the first car (free, object "Car0 (Clone)") with two paints and two wheel sets;
// wheel set 1 comes free with every car.
struct Shops {
  explicit Shops(int balance)
      : w(WorldOptions{.storedInts = {{"Currency", balance}}, .paintPrices = {3000, 5000}, .wheelPrices = {0, 4000}}) {
    // Opens the menu at once and gives it a frame, so the labels are filled before a test reads
    // them.
    w.handler().EnableMenuWithoutDelay(w.handler().colorShopMenu.Get());
    w.Frames(1);
  }
  ColorShop& colours() { return *w.Object("colorShopMenu").GetComponent<ColorShop>(); }
  WheelShop& wheels() { return *w.Object("wheelShopMenu").GetComponent<WheelShop>(); }
  racing::ModApplier& car() { return *w.handler().currentModAppliers[0]; }
  engine::Renderer& body() { return *car().bodyRenderer; }
  engine::Renderer& wheel() { return *car().wheelRenderers[0]; }

  MenuWorld w;
};

TEST(CustomisationShops, APaintIsBoughtOnlyWhenTheBalanceCoversIt) {
  // The price is 3000: an exact balance buys and leaves 0, and one coin less buys nothing and
  // leaves the balance alone.
  struct Case {
    int balance;
    bool bought;
    int left;
  } cases[] = {{3000, true, 0}, {2999, false, 2999}, {100000, true, 97000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    Shops s(c.balance);
    s.colours().SelectColor(1);
    EXPECT_EQ(Prefs::GetInt("Currency"), c.left);
    EXPECT_EQ(Prefs::GetFlag("Car0 (Clone)OwnedColor1"), c.bought);
    EXPECT_EQ(Prefs::GetString("Car0 (Clone)BodyMat"), c.bought ? "Paint1" : "");
    EXPECT_EQ(s.body().sharedMaterial()->name, c.bought ? "Paint1" : "Car0_body");
    EXPECT_EQ(s.w.TextOf("price colorShopMenu1"), c.bought ? "SELECTED" : "3000");
    EXPECT_EQ(s.w.TextOf("balance colorShopMenu"), std::to_string(c.left));
  }
}

TEST(CustomisationShops, AnOwnedItemAppliesAgainForNothing) {
  // Exactly the price of both paints, 3000 + 5000, so a second charge for paint 1 could not be
  // paid.
  Shops s(8000);
  s.colours().SelectColor(1);
  s.colours().SelectColor(2);
  EXPECT_EQ(Prefs::GetInt("Currency"), 0);
  s.colours().SelectColor(1);
  EXPECT_EQ(Prefs::GetInt("Currency"), 0);
  EXPECT_EQ(s.body().sharedMaterial()->name, "Paint1");
  EXPECT_EQ(s.w.TextOf("price colorShopMenu1"), "SELECTED");
  // Paint 2 stays bought but is no longer worn, so its label falls back from selected to owned.
  EXPECT_EQ(s.w.TextOf("price colorShopMenu2"), "OWNED");
}

TEST(CustomisationShops, WheelSetsChangeTheWheelsMeshAndMaterial) {
  Shops s(4000);
  s.w.handler().EnableMenuWithoutDelay(s.w.handler().wheelShopMenu.Get());
  EXPECT_EQ(s.wheel().mesh, "Wheel1") << "set 1 before any choice";
  EXPECT_EQ(s.w.TextOf("price wheelShopMenu1"), "SELECTED");
  EXPECT_EQ(s.w.TextOf("price wheelShopMenu2"), "4000");
  // The whole balance of 4000 goes on set 2, so going back to set 1 below works only if it is
  // free.
  s.wheels().SelectWheel(2);
  EXPECT_EQ(s.wheel().mesh, "Wheel2");
  EXPECT_EQ(s.wheel().sharedMaterial()->name, "Wheel2_rim");
  EXPECT_EQ(Prefs::GetInt("Car0 (Clone)SelectedWheel"), 2);
  EXPECT_TRUE(Prefs::GetFlag("Car0 (Clone)OwnedWheel2"));
  EXPECT_EQ(Prefs::GetInt("Currency"), 0);
  // The free set goes back on without a charge and without a flag of its own.
  s.wheels().SelectWheel(1);
  EXPECT_EQ(s.wheel().mesh, "Wheel1");
  EXPECT_FALSE(Prefs::HasKey("Car0 (Clone)OwnedWheel1"));
}

TEST(CustomisationShops, ItemsOutsideTheRowDoNothing) {
  Shops s(100000);
  // Items 1 and 2 exist, so 0 and 3 are the nearest numbers outside. The large balance rules out a
  // refusal for lack of coins.
  for (int n : {0, -1, 3, 1000}) {
    s.colours().SelectColor(n);
    s.wheels().SelectWheel(n);
  }
  EXPECT_EQ(Prefs::GetInt("Currency"), 100000);
  EXPECT_EQ(s.body().sharedMaterial()->name, "Car0_body");
  EXPECT_EQ(s.wheel().mesh, "Wheel1");
}

TEST(CustomisationShops, APurchaseNotifiesOnlyTheBalanceAndIsOnDiskAtOnce) {
  Shops s(5000);
  std::vector<std::string> notified;
  // The link has to stay in scope, since dropping it would end the subscription before the
  // purchase.
  engine::Subscription link = Prefs::OnSetPrefsInt.Connect(engine::Delegate<void(const std::string&, int)>::From(
      [&](const std::string& key, int) { notified.push_back(key); }));
  s.colours().SelectColor(2);
  // The ownership flag and the choice are written without this event; the balance must raise it,
  // because the coin labels listen to it.
  EXPECT_EQ(notified, std::vector<std::string>{"Currency"});
  EXPECT_FALSE(s.w.prefs().Engine().HasPendingWrites()) << "flag, choice and balance in one commit";
  EXPECT_EQ(s.w.TextOf("garageCurrency"), "0");
}

TEST(CustomisationShops, ChoicesAreKeptPerCar) {
  // Car1 is marked as owned so that it can be painted. The 8000 covers 3000 for its neighbour's
  // paint and 5000 for its own.
  MenuWorld w(WorldOptions{.storedInts = {{"Currency", 8000}, {"Car1 (Clone)Owned", 1}}, .paintPrices = {3000, 5000}});
  ColorShop& colours = *w.Object("colorShopMenu").GetComponent<ColorShop>();
  colours.SelectColor(1);
  w.handler().PositiveCarIndex();
  colours.SelectColor(2);
  EXPECT_EQ(Prefs::GetString("Car0 (Clone)BodyMat"), "Paint1");
  EXPECT_EQ(Prefs::GetString("Car1 (Clone)BodyMat"), "Paint2");
  EXPECT_FALSE(Prefs::GetFlag("Car1 (Clone)OwnedColor1"));
  EXPECT_EQ(Prefs::GetInt("Currency"), 0);
}

// Coins spent on a car the player cannot drive would be lost to them: the shops sell nothing for a
// car not owned (the garage hides their buttons for it too).
TEST(CustomisationShops, NothingIsSoldForACarNotOwned) {
  Shops s(100000);
  // Moves the garage on to a car that is shown but not owned; the balance would cover both items,
  // so only the missing ownership can stop the sale.
  s.w.handler().PositiveCarIndex();  // Car1, 25000 coins, not bought
  s.colours().SelectColor(1);
  s.wheels().SelectWheel(2);
  EXPECT_EQ(Prefs::GetInt("Currency"), 100000);
  EXPECT_FALSE(Prefs::HasKey("Car1 (Clone)OwnedColor1"));
  EXPECT_FALSE(Prefs::HasKey("Car1 (Clone)OwnedWheel2"));
  EXPECT_FALSE(Prefs::HasKey("Car1 (Clone)BodyMat"));
  EXPECT_EQ(s.w.handler().currentModAppliers[1]->bodyRenderer->sharedMaterial()->name, "Car1_body");

  // The same call that was refused now goes through: 100000 less 25000 for the car and 3000 for
  // the paint leaves 72000.
  s.w.handler().BuyCar();
  s.colours().SelectColor(1);
  EXPECT_EQ(Prefs::GetInt("Currency"), 100000 - 25000 - 3000);
  EXPECT_EQ(Prefs::GetString("Car1 (Clone)BodyMat"), "Paint1");
}

// The highway's player car is another copy of the same template: it wakes wearing the stored choice.
TEST(CustomisationShops, ACopyOfTheCarWakesWearingTheStoredChoice) {
  // Pays for paint 2 at 5000 and wheel set 2 at 4000, with nothing left over.
  Shops s(9000);
  s.colours().SelectColor(2);
  s.wheels().SelectWheel(2);
  const auto& prefab = *racing::PlayerCarCatalogue::Instance().playerCars[0].playerCar;
  // Nothing is applied to the copy by hand, so what it wears must come from the stored choice as
  // it wakes.
  engine::GameObject& copy = s.w.e().Instantiate(prefab);
  auto* mods = copy.GetComponent<racing::ModApplier>();
  EXPECT_EQ(mods->bodyRenderer->sharedMaterial()->name, "Paint2");
  EXPECT_EQ(mods->bodyRenderer->sharedMaterial()->GetColor("_Color"), (engine::Color{0.2f, 0, 0, 1}));
  EXPECT_EQ(mods->wheelRenderers[0]->mesh, "Wheel2");
  // The copy's wheel list must point at its own wheels; a reference still aimed at the template
  // would dress the wrong car.
  EXPECT_EQ(&mods->wheelRenderers[0]->gameObject().transform().parent()->gameObject(), &copy);
}

}  // namespace
