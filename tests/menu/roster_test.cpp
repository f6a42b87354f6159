/*
 * Exercises the garage side of the main menu: one car copy per catalogue entry, paging between
 * them, buying, selecting and leaving for a race. Each test builds a fresh MenuWorld from options,
 * calls the handler's public methods, and reads back the handler's fields, the named scene objects
 * and the integers in Prefs. Stored values such as the selected index go in through the options,
 * because the handler has already acted on them by the time the world is built.
 */
#include <gtest/gtest.h>

#include <climits>

#include "menu/main_menu_handler.h"
#include "menu_world.h"
#include "platform/media/audio_source.h"
#include "platform/store/prefs_store.h"

namespace {

using menu_test::MenuWorld;
using menu_test::WorldOptions;
using store::Prefs;

// Counts the copies that are both present and active. Tests expect exactly 1, which catches a
// switch that shows the new car without hiding the old one as well as one that hides both.
int ActiveCopies(MenuWorld& w) {
  int n = 0;
  for (const auto& car : w.handler().createdCars) n += car && car->activeSelf() ? 1 : 0;
  return n;
}

TEST(GarageRoster, BuildsOneInactiveGarageCopyPerCarAndShowsTheSelectedOne) {
  // Index 1 rather than 0, so a handler that ignored the stored selection and showed the first car
  // would fail here.
  MenuWorld w({.storedInts = {{"SelectedPlayerCarIndex", 1}}});
  MainMenuHandler& h = w.handler();
  // These sizes are asserted, not just expected, because the loop below indexes all three lists up
  // to 2.
  ASSERT_EQ(h.createdCars.size(), 3u);
  ASSERT_EQ(h.currentCarControllers.size(), 3u);
  ASSERT_EQ(h.currentModAppliers.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The name matters beyond display: the ownership key is this name plus "Owned", so Car1 is
    // stored under "Car1 (Clone)Owned".
    EXPECT_EQ(h.createdCars[i]->name(), "Car" + std::to_string(i) + " (Clone)");
    const racing::VehicleController* controller = h.currentCarControllers[i].Get();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->canControl);
    EXPECT_FALSE(controller->engineRunning);
    EXPECT_TRUE(controller->lowBeamHeadLightsOn);
    EXPECT_EQ(h.currentModAppliers[i].Get(), h.createdCars[i]->GetComponent<racing::ModApplier>());
    EXPECT_EQ(h.createdCars[i]->activeSelf(), i == 1);
    const engine::Vector3 at = h.createdCars[i]->transform().position();
    EXPECT_FLOAT_EQ(at.x, 1);
    EXPECT_FLOAT_EQ(at.z, 5);
  }
  EXPECT_EQ(h.carIndex, 1);
  // currentCar refers to the car's controller, not to its game object, hence the comparison with
  // the controller list.
  EXPECT_EQ(h.currentCar.Get(), h.currentCarControllers[1].Get());
  EXPECT_EQ(MainMenuHandler::Instance(), &h);
  EXPECT_FLOAT_EQ(w.e().time().timeScale, 1);
  EXPECT_TRUE(w.e().app().screenNeverSleeps);
  EXPECT_EQ(h.mainMenuSoundtrack.Get(), nullptr);  // no clips in the template settings
}

TEST(GarageRoster, StoredSelectionOutsideTheCatalogueFallsBackToTheFirstCar) {
  // With three cars the valid indices are 0 to 2: 3 is the first one past the end, 7 is well past
  // it, and -1 lies below the range.
  for (int stored : {3, 7, -1}) {
    SCOPED_TRACE(stored);
    MenuWorld w({.storedInts = {{"SelectedPlayerCarIndex", stored}}});
    EXPECT_EQ(w.handler().carIndex, 0);
    EXPECT_EQ(ActiveCopies(w), 1);
    EXPECT_TRUE(w.handler().createdCars[0]->activeSelf());
    EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex"), stored);  // only SelectCar writes it
  }
}

TEST(GarageRoster, FreeAndUnlockedCarsAreOwnedWhenFirstShown) {
  // One car per route to ownership: Free costs 0, Gift has a price but its flag is set, and Paid
  // has a price and no flag. No selection is stored, so the garage opens on Free.
  MenuWorld w({.cars = {{"Free", 0}, {"Gift", 90000, true}, {"Paid", 25000}}});
  // Nothing was bought here; showing a car that costs nothing is what writes its ownership key.
  EXPECT_EQ(Prefs::GetInt("Free (Clone)Owned"), 1);
  EXPECT_TRUE(w.Object("selectCarButton").activeSelf());
  EXPECT_FALSE(w.Object("buyCarButton").activeSelf());
  EXPECT_TRUE(w.Object("modCarPanel").activeSelf());
  EXPECT_TRUE(w.Object("openPaintShop").activeSelf());
  EXPECT_EQ(w.TextOf("Text"), "");
  EXPECT_FALSE(Prefs::HasKey("Gift (Clone)Owned"));  // not shown yet

  w.handler().PositiveCarIndex();
  EXPECT_EQ(Prefs::GetInt("Gift (Clone)Owned"), 1);
  EXPECT_TRUE(w.Object("selectCarButton").activeSelf());

  w.handler().PositiveCarIndex();
  EXPECT_FALSE(Prefs::HasKey("Paid (Clone)Owned"));
  // The select and buy buttons swap places with ownership, and the two panels for changing the car
  // go with the select button.
  EXPECT_FALSE(w.Object("selectCarButton").activeSelf());
  EXPECT_TRUE(w.Object("buyCarButton").activeSelf());
  EXPECT_FALSE(w.Object("modCarPanel").activeSelf());
  EXPECT_FALSE(w.Object("openPaintShop").activeSelf()) << "nothing to dress on a car not bought";
  EXPECT_EQ(w.TextOf("Text"), "BUY FOR\n25000");
}

TEST(GarageRoster, PagingWrapsAround) {
  struct Case {
    int cars;
    int from;
    bool forward;
    int expected;
  };
  // Paging forward from the last of three cars gives 0, not 3, and back from the first gives 2,
  // not -1. With a single car both directions land on 0 again, so the same copy must end up
  // active, not hidden.
  const Case cases[] = {
      {3, 2, true, 0}, {3, 0, false, 2}, {3, 0, true, 1}, {3, 2, false, 1}, {1, 0, true, 0}, {1, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cars << " cars from " << c.from << (c.forward ? " forward" : " back"));
    WorldOptions options;
    options.cars.resize(static_cast<std::size_t>(c.cars));
    // The stored index puts each case on its starting car, so the one paging call is all that is
    // under test.
    options.storedInts = {{"SelectedPlayerCarIndex", c.from}};
    MenuWorld w(options);
    if (c.forward) w.handler().PositiveCarIndex();
    else w.handler().NegativeCarIndex();
    EXPECT_EQ(w.handler().carIndex, c.expected);
    EXPECT_EQ(ActiveCopies(w), 1);
    EXPECT_TRUE(w.handler().createdCars[static_cast<std::size_t>(c.expected)]->activeSelf());
    // The controller reference has to move with the index, or currentCar would still name the car
    // just hidden.
    EXPECT_EQ(w.handler().currentCar.Get(), w.handler().currentCarControllers[static_cast<std::size_t>(c.expected)].Get());
  }
}

TEST(GarageRoster, BuyingComparesTheBalanceWithThePrice) {
  struct Case {
    int balance;
    bool bought;
    int balanceAfter;
  };
  // Car1 costs 25000. A balance of 25000 leaves 0 and 100000 leaves 75000, while 24999 and the
  // negative balance are refused and stay as they were.
  const Case cases[] = {
      {25000, true, 0},        // exactly the price
      {24999, false, 24999},   // one coin short: nothing, silently
      {100000, true, 75000},
      {-5, false, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    // Being the stored selection does not make Car1 owned: it is on show from the start, yet the
    // refused cases still offer it for sale.
    MenuWorld w({.storedInts = {{"Currency", c.balance}, {"SelectedPlayerCarIndex", 1}}});
    w.Frames(1);
    // No frame runs after this call, so a purchase has to update the buttons, the price text and
    // both balance texts before BuyCar returns.
    w.handler().BuyCar();
    EXPECT_EQ(Prefs::GetInt("Currency"), c.balanceAfter);
    EXPECT_EQ(Prefs::GetInt("Car1 (Clone)Owned"), c.bought ? 1 : 0);
    EXPECT_EQ(w.Object("selectCarButton").activeSelf(), c.bought);
    EXPECT_EQ(w.Object("buyCarButton").activeSelf(), !c.bought);
    EXPECT_EQ(w.TextOf("Text"), c.bought ? "" : "BUY FOR\n25000");
    EXPECT_EQ(w.TextOf("currency"), std::to_string(c.balanceAfter));
    EXPECT_EQ(w.TextOf("garageCurrency"), std::to_string(c.balanceAfter));
    EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex"), 1);
    EXPECT_FALSE(w.Object("popupMessage").activeSelf());
    if (c.bought) {
      EXPECT_FALSE(Prefs::Current()->Engine().HasPendingWrites()) << "the car and its price are saved at once";
    }
  }
}

TEST(GarageRoster, PurchaseDoesNotSelectTheCar) {
  MenuWorld w({.storedInts = {{"Currency", 30000}}});
  w.handler().PositiveCarIndex();
  w.handler().BuyCar();
  EXPECT_EQ(Prefs::GetInt("Car1 (Clone)Owned"), 1);
  // Checked by key, not by value, so that nothing at all may have been written; only the SelectCar
  // call below creates the entry.
  EXPECT_FALSE(Prefs::HasKey("SelectedPlayerCarIndex"));
  w.handler().SelectCar();
  EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex"), 1);
}

// A car on show that is not owned never becomes the selection, by SELECT or by starting a race from
// the garage's last car: the race would otherwise drive a car the player never bought.
TEST(GarageRoster, OnlyAnOwnedCarBecomesTheSelection) {
  MenuWorld w({.storedInts = {{"Currency", 30000}}});
  w.handler().SelectCar();
  // The default of -1 tells a stored 0 from a missing entry, so selecting the first car must
  // really write its index.
  EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex", -1), 0);
  w.handler().PositiveCarIndex();  // Car1, 25000 coins, not bought
  w.handler().SelectCar();
  EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex"), 0);
  w.handler().SelectScene(1);
  EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex"), 0);
}

// Leaving the garage on a car not owned puts the selected car back on show: the home screen shows the
// car a race would start in, and the garage shows the car it was left on when it opens again. An
// owned car stays on show (a race selects it).
TEST(GarageRoster, TheHomeScreenShowsTheCarARaceWouldDrive) {
  struct Case {
    bool buyShownCar;
    // The index expected on the home screen, which is also the index a race started from there
    // must store.
    int shownOnHome;
  } cases[] = {{false, 0}, {true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buyShownCar ? "bought" : "not bought");
    MenuWorld w({.storedInts = {{"Currency", 30000}}});
    MainMenuHandler& h = w.handler();
    h.EnableMenuWithoutDelay(h.carSelectionMenu.Get());
    h.PositiveCarIndex();  // Car1, 25000 coins
    if (c.buyShownCar) h.BuyCar();
    h.EnableMenuWithoutDelay(h.homeMenu.Get());
    EXPECT_EQ(h.carIndex, c.shownOnHome);
    EXPECT_TRUE(h.createdCars[static_cast<std::size_t>(c.shownOnHome)]->activeSelf());
    EXPECT_EQ(ActiveCopies(w), 1);
    // Back in the garage (after buying coins, say), the car it was left on is on show again.
    h.EnableMenuWithoutDelay(h.carSelectionMenu.Get());
    // The garage remembers where paging stopped: even in the case that went back to car 0 on the
    // home screen, index 1 is on show again.
    EXPECT_EQ(h.carIndex, 1);
    EXPECT_EQ(ActiveCopies(w), 1);
    h.EnableMenuWithoutDelay(h.homeMenu.Get());
    h.SelectScene(1);
    EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex"), c.shownOnHome);
  }
}

TEST(GarageRoster, SecondHandlerDestroysItsOwnObject) {
  MenuWorld w({.secondHandler = true});
  // A Ref turns false once its object is destroyed, so it can be tested after the frame below,
  // where a plain pointer would dangle.
  engine::Ref<MainMenuHandler> second = w.second();
  ASSERT_TRUE(second);
  w.Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(MainMenuHandler::Instance(), &w.handler());
}

TEST(GarageRoster, PlaysOneMenuClipThatIgnoresTheListener) {
  MenuWorld w({.menuClips = {"menu_theme_a", "menu_theme_b"}});
  const media::AudioSource* music = w.handler().mainMenuSoundtrack.Get();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->gameObject().name(), "Main Menu Soundtrack");
  EXPECT_EQ(music->transform().parent(), &w.handler().transform());
  // Either clip may be picked, so the test accepts both names and nothing else.
  EXPECT_TRUE(music->clip == "menu_theme_a" || music->clip == "menu_theme_b");
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 1);
  EXPECT_TRUE(music->ignoreListenerPause);
  EXPECT_TRUE(music->ignoreListenerVolume);
}

TEST(GarageRoster, ReturningToTheMenuRegistersTheNewHandler) {
  MenuWorld w;
  w.handler().SelectScene(1);
  // The race scene does not become active at once, so frames run until it does. The limit of 20
  // turns a load that never finishes into a failed assertion, not an endless loop.
  for (int i = 0; i < 20 && w.e().scenes().activeSceneIndex() != 1; ++i) w.Frames(1);
  ASSERT_EQ(w.e().scenes().activeSceneIndex(), 1);
  // The handler left with its scene, so the registration must be cleared and not keep pointing at
  // a destroyed object.
  EXPECT_EQ(MainMenuHandler::Instance(), nullptr);
  w.e().scenes().LoadSceneImmediate(0);
  ASSERT_NE(MainMenuHandler::Instance(), nullptr);
  // Compared with the handler the engine finds in the newly loaded scene, not with one remembered
  // from before the race.
  EXPECT_EQ(MainMenuHandler::Instance(), w.e().FindObjectOfType<MainMenuHandler>());
}

}  // namespace
