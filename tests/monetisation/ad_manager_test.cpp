/*
 * Follows a press on the ad button through AdManager: to the primary network if it has a video,
 * otherwise to the one loaded secondary video, and from there to the coin balance. The fixture
 * provides sandbox networks and 1000 coins; a test adds the manager, raises the configuration
 * event that initialises the primary network, sets what each network offers, presses and runs
 * frames. A secondary reward arrives on the network's own thread and is credited in a later
 * main-thread frame, so tests wait for the network and then run a frame before reading the
 * balance.
 */
#include "monetisation/ad_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "monetisation/button_press_controller.h"
#include "monetisation_world.h"
#include "platform/store/prefs_store.h"
#include "platform/engine/log.h"
#include "startup/splash_test_peer.h"

namespace monetisation_test {
namespace {

using services::ShowResult;
using LoadOutcome = services::SandboxRewardedVideo::LoadOutcome;

constexpr int kStart = 1000;

// The splash scene's share: an ad manager (created before the configuration of this run is
// stored) and somewhere an ad button.
class AdManagerTest : public ::testing::Test {
 protected:
  // The ad id has to be stored before any manager is added, because the manager requests its
  // secondary video with that id as soon as it is created.
  explicit AdManagerTest(WorldOptions options = {}) : world(options) {
    WriteFirstRunEconomy(kStart);
    store::Prefs::SetString(PrefsEncryptedKeys::_ADMOB_REWARD_AD_ID, "ca-app-pub-3940256099942544/5224354917");
  }

  AdManager& AddManager() {
    engine::GameObject& object = world.engine->CreateObject("AdManager");
    AdManager& m = object.AddComponent<AdManager>();
    return m;
  }
  // The manager after the splash raised its configuration-complete event.
  AdManager& ConfiguredManager() {
    // The manager must exist before the event is raised so that it is there to hear it; without
    // the event, presses do nothing.
    AdManager& m = AddManager();
    SplashControllerTestPeer::RaiseRemoteConfigComplete();
    return m;
  }
  void PressAdButton() {
    // Created on the first press and then reused, so repeated presses in a test come from the same
    // button.
    if (!button) button = &world.engine->CreateObject("AdButton").AddComponent<ButtonPressController>();
    button->AdBtnPressed();
  }
  // The secondary network ends the video and its notification has been handed over.
  void SecondaryRewards() {
    // The order matters: end the video, wait until the network thread has delivered its
    // notification, then run the frame in which the credit is made. A failed assertion here leaves
    // only this helper, not the calling test.
    ASSERT_TRUE(world.secondary->FinishShowing());
    world.secondary->WaitIdle();
    world.Frames(1);
  }

  World world;
  ButtonPressController* button = nullptr;
};

TEST_F(AdManagerTest, CreationTakesTheBuildGameIdAndRequestsOneSecondaryVideo) {
  engine::GameObject& object = world.engine->CreateObject("AdManager");
  AdManager* manager = nullptr;
  {
    // The gameID assigned inside this scope is already replaced when it is checked afterwards, so
    // the manager's start-up must come after the assignment, as it does for fields filled from
    // scene data.
    engine::Engine::BuildScope scope(*world.engine);
    manager = &object.AddComponent<AdManager>();
    manager->gameID = "1234567";  // scene data is replaced
  }
  EXPECT_EQ(manager->gameID, "4718253");
  EXPECT_EQ(AdManager::adinstance.Get(), manager);
  EXPECT_EQ(manager->rewardBasedVideo, world.secondary.get());
  // An index of -1 means the object no longer belongs to a loaded scene, so loading another one
  // does not remove it.
  EXPECT_EQ(object.sceneIndex(), -1);
  EXPECT_EQ(world.secondary->LoadRequests(), 1);
  EXPECT_EQ(world.secondary->LastAdUnitId(), "ca-app-pub-3940256099942544/5224354917");
  // The primary network waits for the configuration event, unlike the secondary one, which has its
  // request already.
  EXPECT_FALSE(world.primary->IsInitialized());
}

TEST_F(AdManagerTest, TheConfigurationEventInitialisesThePrimaryNetworkWhileEnabled) {
  AdManager& manager = AddManager();
  manager.SetEnabled(false);
  SplashControllerTestPeer::RaiseRemoteConfigComplete();
  EXPECT_FALSE(world.primary->IsInitialized());

  manager.SetEnabled(true);
  // The event can be raised again: the disabled manager ignored the first one, and this one
  // reaches it after it is enabled.
  SplashControllerTestPeer::RaiseRemoteConfigComplete();
  EXPECT_TRUE(world.primary->IsInitialized());
  EXPECT_EQ(world.primary->GameId(), "4718253");
  EXPECT_TRUE(world.primary->TestMode());
}

TEST(AdManagerSettingsTest, TestModeFollowsTheBuildSetting) {
  // Builds its own world instead of using the fixture, whose default options turn test mode on.
  World world({.primaryTestMode = false});
  world.engine->CreateObject("AdManager").AddComponent<AdManager>();
  SplashControllerTestPeer::RaiseRemoteConfigComplete();
  EXPECT_TRUE(world.primary->IsInitialized());
  EXPECT_FALSE(world.primary->TestMode());
}

TEST_F(AdManagerTest, APressBeforeTheConfigurationEventDoesNothing) {
  AddManager();
  // Both networks have a video ready, so the missing event is the only thing that can hold the
  // press back.
  world.primary->SetFill(ShowResult::Finished);
  world.secondary->CompleteLoad(LoadOutcome::Video);
  engine::LogCapture log;
  PressAdButton();
  world.Frames(2);
  EXPECT_TRUE(world.primary->ShownPlacements().empty());
  EXPECT_FALSE(world.secondary->IsShowing());
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_EQ(world.Balance(), kStart);
}

struct PrimaryCase {
  ShowResult result;
  std::string line;
  // The change in the balance, not the balance itself: over the three cases it goes 1000, 3000,
  // 3000, 3000.
  int credited;
};

TEST_F(AdManagerTest, APrimaryVideoCreditsOnlyWhenWatchedToTheEnd) {
  ConfiguredManager();
  // A secondary video is kept ready on purpose; without one, the check that no fall-back is shown
  // would pass whatever the manager did.
  world.secondary->CompleteLoad(LoadOutcome::Video);
  const PrimaryCase cases[] = {
      {ShowResult::Finished, "Ad Finished. Rewarding player...", 2000},
      {ShowResult::Skipped, "Ad skipped. Son, I am dissapointed in you", 0},
      {ShowResult::Failed, "I swear this has never happened to me before", 0},
  };
  for (const PrimaryCase& c : cases) {
    const int before = world.Balance();
    world.primary->SetFill(c.result);
    engine::LogCapture log;
    PressAdButton();
    world.Frames(1);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{c.line});
    EXPECT_EQ(world.Balance(), before + c.credited) << c.line;
    EXPECT_FALSE(store::Prefs::Current()->Engine().HasPendingWrites()) << "a reward is saved at once";
    EXPECT_FALSE(world.secondary->IsShowing()) << "no fall-back after a shown primary video";
  }
}

TEST_F(AdManagerTest, WithNoPrimaryVideoTheOneSecondaryVideoIsShownAndRewarded) {
  // The primary network is initialised here but never given a video, which is what sends the press
  // to the secondary one.
  ConfiguredManager();
  world.secondary->CompleteLoad(LoadOutcome::Video);
  PressAdButton();
  EXPECT_TRUE(world.secondary->IsShowing());
  EXPECT_EQ(world.Balance(), kStart);
  SecondaryRewards();
  EXPECT_EQ(world.Balance(), kStart + 2000);

  // Nothing loads a second video.
  PressAdButton();
  EXPECT_FALSE(world.secondary->IsShowing());
  EXPECT_EQ(world.secondary->LoadRequests(), 1);
  // False confirms that no video was on screen, so the second press has nothing that could be
  // rewarded.
  EXPECT_FALSE(world.secondary->FinishShowing());
  world.Frames(1);
  EXPECT_EQ(world.Balance(), kStart + 2000);
}

TEST_F(AdManagerTest, WithNeitherNetworkReadyAPressDoesNothing) {
  ConfiguredManager();
  world.secondary->CompleteLoad(LoadOutcome::Nothing);
  engine::LogCapture log;
  PressAdButton();
  world.Frames(1);
  EXPECT_TRUE(world.primary->ShownPlacements().empty());
  EXPECT_TRUE(log.Texts().empty());
}

TEST_F(AdManagerTest, EmptyAndNullZonesShowTheDefaultPlacement) {
  AdManager& manager = ConfiguredManager();
  // The empty string and the null zone must both reach the network as no placement at all, while a
  // named zone is passed on unchanged.
  for (const std::optional<std::string>& zone :
       {std::optional<std::string>(""), std::optional<std::string>(), std::optional<std::string>("rewardedVideo")}) {
    world.primary->SetFill(ShowResult::Skipped);
    manager.ShowAd(zone);
    world.Frames(1);
  }
  EXPECT_EQ(world.primary->ShownPlacements(),
            (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt, "rewardedVideo"}));
}

TEST_F(AdManagerTest, RewardsStopAtTheLargestBalance) {
  // Only one more coin fits, so adding the 2000 of the reward must stop at INT_MAX where plain
  // addition would overflow.
  store::Prefs::SetInt(PrefsEncryptedKeys::_CURRENCY, INT_MAX - 1);
  ConfiguredManager();
  world.primary->SetFill(ShowResult::Finished);
  PressAdButton();
  world.Frames(1);
  EXPECT_EQ(world.Balance(), INT_MAX);
}

TEST_F(AdManagerTest, ARewardThatArrivesAfterTheManagerIsGoneCreditsNothing) {
  AdManager& manager = ConfiguredManager();
  world.secondary->CompleteLoad(LoadOutcome::Video);
  manager.ShowAdifReady();
  ASSERT_TRUE(world.secondary->IsShowing());
  // The manager goes away while its video is still playing; the frame below completes the removal
  // before the reward is sent.
  world.engine->Destroy(manager.gameObject());
  world.Frames(1);
  ASSERT_TRUE(world.secondary->FinishShowing());
  world.secondary->WaitIdle();
  world.Frames(1);
  EXPECT_EQ(world.Balance(), kStart);
  EXPECT_EQ(AdManager::adinstance.Get(), nullptr);
  engine::LogCapture log;
  PressAdButton();  // no manager: a silent no-op
  EXPECT_TRUE(log.Texts().empty());
}

// A stored device list, whether it names this device (dev-ABC), and the log lines expected after
// the one that gives the device's own id.
struct DeviceCase {
  std::string list;
  bool dev;
  std::vector<std::string> lines;
};

class DeveloperDeviceTest : public AdManagerTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeveloperDeviceTest, TheListIsSplitOnSemicolonsAndTrimmed) {
  // Stored, and the log capture opened, before the manager is added, because it reads and logs the
  // list during its creation.
  store::Prefs::SetString(PrefsEncryptedKeys::_TEST_DEVICES, GetParam().list);
  engine::LogCapture log;
  AddManager();
  std::vector<std::string> expected{"this device ID: dev-ABC"};
  expected.insert(expected.end(), GetParam().lines.begin(), GetParam().lines.end());
  EXPECT_EQ(log.Texts(), expected);
  // On a match the network is given this device's id alone, not the whole list; without a match it
  // is given none.
  EXPECT_EQ(world.secondary->LastTestDevices(),
            GetParam().dev ? std::vector<std::string>{"dev-ABC"} : std::vector<std::string>{});
}

// Each piece is logged as it is examined, and the search stops at a match: "a;;dev-ABC;b" logs a,
// an empty piece and dev-ABC, but never b. An empty list counts as one empty piece, and "x;" ends
// with one. Matching respects case, and a comma does not separate, so "a,dev-ABC" is a single
// piece that matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Lists, DeveloperDeviceTest,
    ::testing::Values(
        DeviceCase{"", false, {"devices: "}},
        DeviceCase{"  dev-ABC\t", true, {"devices: dev-ABC", "this is dev version!!!!"}},
        DeviceCase{"DEV-abc; dev-abc", false, {"devices: DEV-abc", "devices: dev-abc"}},
        DeviceCase{"a;;dev-ABC;b", true, {"devices: a", "devices: ", "devices: dev-ABC", "this is dev version!!!!"}},
        DeviceCase{"a,dev-ABC", false, {"devices: a,dev-ABC"}},
        DeviceCase{"x;", false, {"devices: x", "devices: "}}));

// The secondary network rewards on its own thread; the credit runs on the main thread.
class AdManagerThreads : public AdManagerTest {};

TEST_F(AdManagerThreads, TheSecondaryRewardIsCreditedOnTheMainThread) {
  ConfiguredManager();
  world.secondary->CompleteLoad(LoadOutcome::Video);
  PressAdButton();
  std::vector<std::thread::id> writers;
  // Records the thread of each integer written to the preferences. It is subscribed after the
  // fixture has stored its values, so the credit is the only write it should see.
  auto spy = engine::Delegate<void(const std::string&, int)>::From(
      [&](const std::string&, int) { writers.push_back(std::this_thread::get_id()); });
  store::Prefs::OnSetPrefsInt.Subscribe(spy);

  ASSERT_TRUE(world.secondary->FinishShowing());
  world.secondary->WaitIdle();
  EXPECT_EQ(world.Balance(), kStart) << "not yet: the credit waits for the main thread";
  world.Frames(1);
  store::Prefs::OnSetPrefsInt.Unsubscribe(spy);
  EXPECT_EQ(world.Balance(), kStart + 2000);
  // One entry, equal to this thread: the balance was written once and not by the network.
  EXPECT_EQ(writers, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(AdManagerThreads, RewardsFromManyThreadsAreEachCreditedOnce) {
  AdManager& manager = ConfiguredManager();
  constexpr int kThreads = 4, kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      // Calls the reward handler directly from four threads. The amount of 1 in the reward plays
      // no part: each call is worth 2000, so 4 * 25 calls bring 1000 to 201000.
      for (int i = 0; i < kEach; ++i) manager.HandleRewardBasedVideoRewarded(nullptr, services::Reward{"coins", 1});
    });
  // These frames run while the threads are still posting, so credits are taken out as others come
  // in. The frame after the joins collects those that arrived late.
  for (int i = 0; i < 10; ++i) world.Frames(1);
  for (auto& t : threads) t.join();
  world.Frames(1);
  EXPECT_EQ(world.Balance(), kStart + kThreads * kEach * 2000);
}

TEST_F(AdManagerThreads, ARewardRacingTheManagersDestructionIsSafe) {
  AdManager& manager = ConfiguredManager();
  world.secondary->CompleteLoad(LoadOutcome::Video);
  manager.ShowAdifReady();
  ASSERT_TRUE(world.secondary->FinishShowing());  // delivered on the network thread meanwhile
  world.engine->Destroy(manager.gameObject());
  world.Frames(1);
  world.secondary->WaitIdle();
  world.Frames(1);
  // Either order is allowed: the reward is credited before the manager goes, or dropped with it.
  // Any other balance would mean a partial or repeated credit.
  EXPECT_TRUE(world.Balance() == kStart || world.Balance() == kStart + 2000);
}

}  // namespace
}  // namespace monetisation_test
