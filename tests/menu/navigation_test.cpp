/*
 * Drives the menu handler through panel switches, score labels, pop-ups, scene loading and outside
 * pages, and checks what ends up on screen. Panel delays are measured in engine time that the
 * tests step by hand, so their results do not depend on the machine's speed. The shop tests
 * differ: their connection check runs in the background against a local address, so they step
 * frames and watch a real clock until it answers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "menu/main_menu_handler.h"
#include "menu_world.h"
#include "platform/http/loopback_server.h"

namespace {

using menu_test::MenuWorld;
using menu_test::WorldOptions;
using store::Prefs;
using Panels = std::vector<std::string>;

TEST(MenuPanels, SwitchWithoutDelayTogglesTheShownPanel) {
  MenuWorld w;
  MainMenuHandler& h = w.handler();
  // The new panel replaces home, which is the panel shown in a fresh world.
  h.EnableMenuWithoutDelay(h.shopMenu.Get());
  EXPECT_EQ(w.ShownPanels(), Panels{"shopMenu"});
  h.EnableMenuWithoutDelay(h.carSelectionMenu.Get());
  EXPECT_EQ(w.ShownPanels(), Panels{"carSelectionMenu"});
  // Asking for the panel that is already shown switches it off, which leaves no panel at all.
  h.EnableMenuWithoutDelay(h.carSelectionMenu.Get());
  EXPECT_EQ(w.ShownPanels(), Panels{});
  w.Object("popupMessage").SetActive(true);
  h.EnableMenuWithoutDelay(h.optionsMenu.Get());
  EXPECT_TRUE(w.Object("popupMessage").activeSelf());  // the switch leaves the pop-up alone
}

// Steps of 1/16 s, exact in binary: 0.3 s of waiting ends in the fifth step (0.3125 s).
void Sixteenths(MenuWorld& w, int n) {
  for (int i = 0; i < n; ++i) w.e().Tick(0.0625f);
}

TEST(MenuPanels, DelayedSwitchWaitsThenShows) {
  MenuWorld w;
  MainMenuHandler& h = w.handler();
  // Home stays visible for the whole wait: four steps are 0.25 s, and the swap comes with the
  // fifth.
  h.EnableMenu(h.carSelectionMenu.Get());
  Sixteenths(w, 4);
  EXPECT_EQ(w.ShownPanels(), Panels{"homeMenu"});
  Sixteenths(w, 1);
  EXPECT_EQ(w.ShownPanels(), Panels{"carSelectionMenu"});
}

TEST(MenuPanels, DelayedSwitchOfTheShownPanelHidesItThenShowsItAgain) {
  MenuWorld w;
  MainMenuHandler& h = w.handler();
  // A second visible panel makes the wait observable: home goes at once, while options stays until
  // the delayed switch runs.
  w.Object("optionsMenu").SetActive(true);
  h.EnableMenu(h.homeMenu.Get());
  EXPECT_EQ(w.ShownPanels(), Panels{"optionsMenu"});  // hidden at once
  // One frame, then 0.3 s: the fifth step would do without the extra frame.
  Sixteenths(w, 5);
  EXPECT_EQ(w.ShownPanels(), Panels{"optionsMenu"});
  // The extra frame plus five steps of 1/16 s make six: the wait itself is again 0.3125 s.
  Sixteenths(w, 1);
  EXPECT_EQ(w.ShownPanels(), Panels{"homeMenu"});
}

TEST(MenuPanels, TwoQuickSwitchesBothRunTheLastFinishingLast) {
  MenuWorld w;
  MainMenuHandler& h = w.handler();
  // The first switch ends in step 5, the second, started after step 2, in step 7. The later call
  // does not cancel the earlier one, so options shows for a moment.
  h.EnableMenu(h.optionsMenu.Get());
  Sixteenths(w, 2);
  h.EnableMenu(h.highScoreMenu.Get());
  Sixteenths(w, 3);
  EXPECT_EQ(w.ShownPanels(), Panels{"optionsMenu"});
  Sixteenths(w, 2);
  EXPECT_EQ(w.ShownPanels(), Panels{"highScoreMenu"});
}

TEST(MenuPanels, ShowingBestScoresFillsTheLabels) {
  struct Case {
    std::map<std::string, int> stored;
    std::vector<std::string> texts;
  };
  // Scores never stored read as 0. The bestScoreTimeLeft label takes its value from the key
  // bestScoreTimeAttack, and the last two labels carry a heading line.
  const Case cases[] = {
      {{}, {"0", "0", "BEST SCORE\n0", "BEST SCORE\n0"}},
      {{{"bestScoreOneWay", 1200}, {"bestScoreTwoWay", 34}, {"bestScoreTimeAttack", 5600}, {"bestScoreBomb", 7}},
       {"1200", "34", "BEST SCORE\n5600", "BEST SCORE\n7"}},
  };
  for (const Case& c : cases) {
    // The scores have to be filled in on both ways of opening the panel.
    for (bool delayed : {false, true}) {
      SCOPED_TRACE(delayed ? "EnableMenu" : "EnableMenuWithoutDelay");
      MenuWorld w({.storedInts = c.stored});
      MainMenuHandler& h = w.handler();
      if (delayed) {
        h.EnableMenu(h.highScoreMenu.Get());
        // 21 frames at 1/60 s, enough to pass the 0.3 s delay.
        w.Seconds(0.35f);
      } else {
        h.EnableMenuWithoutDelay(h.highScoreMenu.Get());
      }
      EXPECT_EQ(w.TextOf("bestScoreOneWay"), c.texts[0]);
      EXPECT_EQ(w.TextOf("bestScoreTwoWay"), c.texts[1]);
      EXPECT_EQ(w.TextOf("bestScoreTimeLeft"), c.texts[2]);
      EXPECT_EQ(w.TextOf("bestScoreBomb"), c.texts[3]);
    }
  }
}

TEST(MenuPanels, SelectModeStoresTheModeAndShowsSceneSelectionLater) {
  MenuWorld w;
  w.handler().SelectMode(2);
  // The mode is stored within the call, while the panel waits out the same delay as EnableMenu.
  EXPECT_EQ(Prefs::GetInt("SelectedModeIndex"), 2);
  Sixteenths(w, 4);
  EXPECT_EQ(w.ShownPanels(), Panels{"homeMenu"});
  Sixteenths(w, 1);
  EXPECT_EQ(w.ShownPanels(), Panels{"sceneSelectionMenu"});
}

// Steps frames until the pop-up message changes from text, sleeping while a fetch runs. The
// deadline only stops a hung fetch: under ThreadSanitizer on two busy cores a refused connection
// has taken over 10 s to come back.
void RunUntilMessageChanges(MenuWorld& w, const std::string& text) {
  // A steady clock is not moved by changes to the system time. Reaching the deadline does not fail
  // here; the caller's check of the message does that.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (w.TextOf("msgPopUpText") == text && std::chrono::steady_clock::now() < deadline) {
    w.Frames(1);
    // Engine frames run much faster than real time, so a short sleep leaves the processor to the
    // fetch.
    if (w.e().BackgroundBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(ShopThreads, WithoutConnectionTheShopStaysClosed) {
  // A refused connection makes the check fail with an answer instead of running into a timeout.
  MenuWorld w({.websiteUrl = testing_support::RefusingUrl("/")});
  MainMenuHandler& h = w.handler();
  // The shop panel does not open straight away like the others: a pop-up covers the connection
  // check first.
  h.EnableMenu(h.shopMenu.Get());
  EXPECT_TRUE(w.Object("popupMessage").activeSelf());
  EXPECT_EQ(w.TextOf("msgPopUpText"), "Connecting to store...");
  // While the check runs the message offers no button, so the player cannot close it halfway.
  for (const char* button : {"yesButton", "noButton", "backPopup"}) EXPECT_FALSE(w.Object(button).activeSelf());

  RunUntilMessageChanges(w, "Connecting to store...");
  EXPECT_EQ(w.TextOf("msgPopUpText"), "No internet connection");
  EXPECT_TRUE(w.Object("backPopup").activeSelf());
  EXPECT_FALSE(w.Object("shopMenu").activeSelf());
  EXPECT_TRUE(w.Press("backPopup"));
  EXPECT_FALSE(w.Object("popupMessage").activeSelf());
  EXPECT_EQ(w.ShownPanels(), Panels{"homeMenu"});
}

TEST(ShopThreads, WithConnectionThePackLabelsAreFilledBeforeTheShopShows) {
  // Declared before the world, so it is destroyed after it and outlives a request still under way.
  testing_support::LoopbackServer server;
  // The route is set before Start, so the first request already finds it.
  server.Routes().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/html"); });
  server.Start();
  MenuWorld w({.storedInts = {{"coin_pack_1_amount", 10000}, {"coin_pack_2_amount", 22000}, {"coin_pack_3_amount", 65000}},
               .websiteUrl = server.Url("/"),
               .purchaseManager = true});
  w.Frames(1);
  // The first frame filled the panel already; put scene texts back to see the shop's own refresh.
  for (const char* label : {"coinPack1amount", "coinPack2amount", "coinPack3amount", "coinPack1Price"})
    w.Object(label).GetComponent<ui::Text>()->text = "scene";

  MainMenuHandler& h = w.handler();
  h.EnableMenu(h.shopMenu.Get());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The loop ends on the frame that shows the panel and no further frame runs, so the labels
  // checked below must have been filled by then.
  while (!w.Object("shopMenu").activeSelf() && std::chrono::steady_clock::now() < deadline) {
    w.Frames(1);
    if (w.e().BackgroundBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(w.ShownPanels(), Panels{"shopMenu"});
  EXPECT_FALSE(w.Object("popupMessage").activeSelf());
  EXPECT_EQ(w.TextOf("coinPack1amount"), "10000");
  EXPECT_EQ(w.TextOf("coinPack2amount"), "22000");
  EXPECT_EQ(w.TextOf("coinPack3amount"), "65000");
  EXPECT_EQ(w.TextOf("coinPack1Price"), "");  // the store has no price before it is initialised
}

TEST(MenuPopUps, RepeatedShowPopUpLeavesOneCloseBinding) {
  MenuWorld w;
  MainMenuHandler& h = w.handler();
  // Each call binds the close action again. If the bindings piled up, the count below would be 3.
  for (const char* msg : {"one", "two", "three"}) h.ShowPopUp(msg);
  EXPECT_EQ(w.TextOf("msgPopUpText"), "three");
  const ui::Button& back = *w.Object("backPopup").GetComponent<ui::Button>();
  EXPECT_EQ(back.onClick.ListenerCount(), 1u);
  EXPECT_TRUE(w.Press("backPopup"));
  EXPECT_FALSE(w.Object("popupMessage").activeSelf());
}

TEST(MenuPopUps, PopUpKindsShowTheirButtons) {
  struct Case {
    const char* kind;
    bool yes, no, back;
  };
  // A notice can be dismissed with back, a question takes yes or no, and a bare progress message
  // has no buttons.
  const Case cases[] = {{"ShowPopUp", false, false, true},
                        {"ShowNoInternetPopUp", false, false, true},
                        {"ShowPopUpOnly", false, false, false},
                        {"ShowModUpgradePopup", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    MenuWorld w;
    MainMenuHandler& h = w.handler();
    // Copied into a std::string because == on two char pointers would compare addresses and not
    // text.
    const std::string kind = c.kind;
    if (kind == "ShowPopUp") h.ShowPopUp("msg");
    if (kind == "ShowNoInternetPopUp") h.ShowNoInternetPopUp();
    if (kind == "ShowPopUpOnly") h.ShowPopUpOnly("msg");
    // The action is empty because yes is not pressed in this test.
    if (kind == "ShowModUpgradePopup") h.ShowModUpgradePopup(ui::UnityAction::From([] {}), "msg");
    EXPECT_TRUE(w.Object("popupMessage").activeSelf());
    EXPECT_EQ(w.TextOf("msgPopUpText"), kind == "ShowNoInternetPopUp" ? "No internet connection" : "msg");
    EXPECT_EQ(w.Object("yesButton").activeSelf(), c.yes);
    EXPECT_EQ(w.Object("noButton").activeSelf(), c.no);
    EXPECT_EQ(w.Object("backPopup").activeSelf(), c.back);
  }
}

TEST(MenuPopUps, YesRunsOnlyTheLatestConfirmationThenCloses) {
  MenuWorld w;
  MainMenuHandler& h = w.handler();
  std::vector<std::string> ran;
  h.ShowModUpgradePopup(ui::UnityAction::From([&] { ran.push_back("first"); }), "first?");
  // The action notes whether the pop-up is still open when it runs, which fixes the order: first
  // the action, then the close.
  h.ShowModUpgradePopup(ui::UnityAction::From([&] {
                          ran.push_back(w.Object("popupMessage").activeSelf() ? "second, pop-up open" : "closed");
                        }),
                        "second?");
  EXPECT_TRUE(w.Press("yesButton"));
  EXPECT_EQ(ran, std::vector<std::string>{"second, pop-up open"});
  EXPECT_FALSE(w.Object("popupMessage").activeSelf());

  // No closes the pop-up and drops the action, so the count stays at 1 from the earlier yes.
  h.ShowModUpgradePopup(ui::UnityAction::From([&] { ran.push_back("third"); }), "third?");
  EXPECT_TRUE(w.Press("noButton"));
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_FALSE(w.Object("popupMessage").activeSelf());
}

TEST(SceneLoading, SelectSceneStoresTheShownCarAndLoadsBehindTheLoadingScreen) {
  // Car1 is stored as owned, so the car chosen by paging is one the player has.
  MenuWorld w({.storedInts = {{"Car1 (Clone)Owned", 1}}});
  MainMenuHandler& h = w.handler();
  h.PositiveCarIndex();
  h.SelectScene(1);
  EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex"), 1);
  EXPECT_EQ(w.ShownPanels(), Panels{"loadingScreen"});
  // A copy, because the image belongs to the menu scene, which is gone by the end of the test.
  // Either background is accepted, since the pick may vary.
  const std::string sprite = w.Object("loadingScreenBackgroundImage").GetComponent<ui::Image>()->sprite;
  EXPECT_TRUE(sprite == "loading_a" || sprite == "loading_b") << sprite;
  // Must stop the test on failure: the loop below has no deadline and would run forever without a
  // load in progress.
  ASSERT_NE(h.async, nullptr);

  const ui::Slider& bar = *w.Object("loadingBar").GetComponent<ui::Slider>();
  float last = 0;
  bool moved = false;
  while (w.e().scenes().activeSceneIndex() == 0) {
    w.Frames(1);
    // Checked again after the frame because the bar goes away with the menu scene; reading it once
    // Race is active would use a dead object.
    if (w.e().scenes().activeSceneIndex() != 0) break;
    EXPECT_GE(bar.value(), last);
    moved |= bar.value() > 0;
    last = bar.value();
  }
  // Without this, a bar stuck at 0 would pass the check that it never goes back.
  EXPECT_TRUE(moved);
  EXPECT_NE(w.e().Find("Race"), nullptr);
  // The handler left with its scene, and the shared instance must not keep pointing at it.
  EXPECT_EQ(MainMenuHandler::Instance(), nullptr);
}

TEST(SceneLoading, WithoutLoadingBackgroundsTheSpriteStays) {
  // With no names to choose from, the pick is skipped but the loading screen still opens.
  MenuWorld w({.loadingBackgrounds = {}});
  w.handler().SelectScene(1);
  EXPECT_EQ(w.Object("loadingScreenBackgroundImage").GetComponent<ui::Image>()->sprite, "scene_sprite");
  EXPECT_EQ(w.ShownPanels(), Panels{"loadingScreen"});
}

TEST(OutsidePages, OpenTheConfiguredAddressesAndQuit) {
  MenuWorld w;
  MainMenuHandler& h = w.handler();
  h.RateUs();
  h.MoreGames();
  h.HelpUs();
  // The comparison covers the order too: one page per call, as called above.
  EXPECT_EQ(w.e().app().openedUrls(),
            (std::vector<std::string>{"https://play.example/details?id=com.vexlomstudio.nightlane",
                                      "https://play.example/developer?id=42", "https://maker.example/support/"}));
  // The App Store addresses are copied to the handler's fields, but none of the three calls opens
  // them here.
  EXPECT_EQ(h.appStoreURL, "https://apps.example/app");
  EXPECT_EQ(h.moreGamesAppStoreURL, "https://apps.example/developer");
  EXPECT_FALSE(w.e().app().quitRequested());
  h.QuitGame();
  EXPECT_TRUE(w.e().app().quitRequested());
}

}  // namespace
