/*
 * Tests two in-memory ad networks: a primary one that hands show results to a main-thread queue,
 * and a rewarded-video one that raises rewards on a thread of its own. A test plays the network's
 * part, by setting a fill or completing a load, and then shows and checks what listeners hear.
 * Results appear only after a drain of the queue or once the network thread has run. The static
 * accessors are checked as well: they yield what the current engine was given, or absent networks.
 */
#include "platform/services/sandbox_ads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/services/rewarded_ads.h"

namespace services {
namespace {

class SandboxPrimaryAdsTest : public ::testing::Test {
 protected:
  // Shows at the placement and returns the results heard so far after one drain.
  std::vector<ShowResult> ShowAndDrain(const std::optional<std::string>& placement) {
    std::vector<ShowResult> heard;
    // The callback refers to the local list, so it must run in the Drain below, before this
    // function returns.
    ads.Show(placement, ShowOptions{[&](ShowResult r) { heard.push_back(r); }});
    EXPECT_TRUE(heard.empty()) << "show results are never delivered synchronously";
    queue.Drain();
    return heard;
  }

  // Declared before ads, which is constructed with it and so must be destroyed first.
  engine::MainThreadQueue queue;
  SandboxPrimaryAds ads{queue};
};

TEST_F(SandboxPrimaryAdsTest, InitialisesAtOnceAndKeepsTheFirstGameId) {
  EXPECT_FALSE(ads.IsInitialized());
  ads.Initialize("4718253", true);
  EXPECT_TRUE(ads.IsInitialized());
  // The repeat is counted but changes neither the game id nor the test mode.
  ads.Initialize("9999999", false);
  EXPECT_EQ(ads.GameId(), "4718253");
  EXPECT_TRUE(ads.TestMode());
  EXPECT_EQ(ads.InitializeCalls(), 2);
}

TEST_F(SandboxPrimaryAdsTest, FillDecidesReadinessAndTheNextShowResult) {
  ads.Initialize("4718253", true);
  EXPECT_FALSE(ads.Fill()) << "nothing is ready at start";
  EXPECT_FALSE(ads.IsReady());

  // The fill is both the readiness and the outcome: even Skipped or Failed makes a video ready,
  // and that result is heard once it is shown.
  for (ShowResult result : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
    SCOPED_TRACE(ToString(result));
    ads.SetFill(result);
    EXPECT_TRUE(ads.IsReady(std::nullopt));
    EXPECT_TRUE(ads.IsReady(std::string("rewardedVideo")));
    EXPECT_EQ(ShowAndDrain(std::nullopt), std::vector<ShowResult>{result});
    EXPECT_FALSE(ads.IsReady()) << "showing consumes the video";
  }

  ads.SetFill(ShowResult::Finished);
  // An empty fill withdraws the video again. The show that follows answers Failed, yet its
  // placement is still recorded, as the fourth entry after three without a name.
  ads.SetFill(std::nullopt);
  EXPECT_FALSE(ads.IsReady());
  EXPECT_EQ(ShowAndDrain(std::string("rewardedVideo")), std::vector<ShowResult>{ShowResult::Failed});
  EXPECT_EQ(ads.ShownPlacements(),
            (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt, std::nullopt,
                                                     std::string("rewardedVideo")}));
}

TEST_F(SandboxPrimaryAdsTest, NothingIsReadyBeforeInitialisation) {
  ads.SetFill(ShowResult::Finished);
  EXPECT_FALSE(ads.IsReady());
  // This show fails without using up the fill, which is why the ad becomes ready after Initialize
  // below.
  EXPECT_EQ(ShowAndDrain(std::nullopt), std::vector<ShowResult>{ShowResult::Failed});
  ads.Initialize("4718253", true);
  EXPECT_TRUE(ads.IsReady()) << "the fill waits for initialisation";
}

// Absent networks never initialise or load, so the game needs no null checks.
void ExpectAbsent() {
  Ads::Primary().Initialize("4718253", true);
  EXPECT_FALSE(Ads::Primary().IsInitialized());
  RewardBasedVideoAd::Instance().LoadAd(AdRequest::Builder().Build(), "unit");
  EXPECT_FALSE(RewardBasedVideoAd::Instance().IsLoaded());
}

TEST(AdsServices, TheCurrentEnginesNetworksElseAbsentOnes) {
  {
    SCOPED_TRACE("no engine");
    ExpectAbsent();
  }
  engine::Engine e;
  {
    SCOPED_TRACE("nothing provided");
    ExpectAbsent();
  }
  SandboxPrimaryAds primary(e.mainThread());
  SandboxRewardedVideo secondary;
  e.Provide<PrimaryAds>(&primary);
  e.Provide<RewardBasedVideoAd>(&secondary);
  EXPECT_EQ(&Ads::Primary(), &primary);
  EXPECT_EQ(&RewardBasedVideoAd::Instance(), &secondary);
  EXPECT_EQ(&Ads::Secondary(), &secondary);
  {
    engine::Engine next;  // current while it lives: a new engine starts with none
    SCOPED_TRACE("a newer engine");
    ExpectAbsent();
  }
  // The two networks are declared after the engine and so are destroyed before it; withdrawing
  // them leaves it no pointer to either.
  e.Provide<PrimaryAds>(nullptr);
  e.Provide<RewardBasedVideoAd>(nullptr);
  SCOPED_TRACE("withdrawn");
  ExpectAbsent();
}

TEST(SandboxRewardedVideo, RecordsEachRequestsTestDevicesAndAdUnit) {
  SandboxRewardedVideo video;
  video.LoadAd(AdRequest::Builder().AddTestDevice("device-a").AddTestDevice("device-b").Build(), "unit-1");
  EXPECT_EQ(video.LastTestDevices(), (std::vector<std::string>{"device-a", "device-b"}));
  EXPECT_EQ(video.LastAdUnitId(), "unit-1");
  // A second request replaces the recorded devices and unit, with nothing carried over, even
  // though the first load was never completed.
  video.LoadAd(AdRequest::Builder().Build(), "");
  EXPECT_TRUE(video.LastTestDevices().empty());
  EXPECT_EQ(video.LastAdUnitId(), "");
  EXPECT_EQ(video.LoadRequests(), 2);
}

TEST(SandboxRewardedVideo, FillCompletesThePendingOrTheNextLoad) {
  struct Case {
    const char* name;
    SandboxRewardedVideo::LoadOutcome outcome;
    bool beforeLoad;
    bool loaded;
  };
  for (const Case& c : {Case{"loaded while loading", SandboxRewardedVideo::LoadOutcome::Video, false, true},
                        Case{"loaded before the load", SandboxRewardedVideo::LoadOutcome::Video, true, true},
                        Case{"empty while loading", SandboxRewardedVideo::LoadOutcome::Nothing, false, false},
                        Case{"empty before the load", SandboxRewardedVideo::LoadOutcome::Nothing, true, false}}) {
    SCOPED_TRACE(c.name);
    SandboxRewardedVideo video;
    // An outcome given before any load is kept for the next one, which then finishes at once;
    // given during a load, it ends that load.
    if (c.beforeLoad) {
      video.CompleteLoad(c.outcome);
    }
    video.LoadAd(AdRequest::Builder().Build(), "unit");
    if (!c.beforeLoad) {
      EXPECT_TRUE(video.IsLoading());
      EXPECT_FALSE(video.IsLoaded());
      video.CompleteLoad(c.outcome);
    }
    EXPECT_FALSE(video.IsLoading());
    EXPECT_EQ(video.IsLoaded(), c.loaded);
  }
}

TEST(SandboxRewardedVideo, ShowingConsumesTheVideoAndRewardNeedsAShow) {
  SandboxRewardedVideo video;
  int rewards = 0;
  video.OnAdRewarded.Subscribe(
      engine::Delegate<void(const void*, const Reward&)>::From([&](const void*, const Reward&) { ++rewards; }));

  EXPECT_FALSE(video.FinishShowing()) << "no video is showing";
  video.Show();
  EXPECT_FALSE(video.IsShowing()) << "nothing loaded, nothing shown";

  video.LoadAd(AdRequest::Builder().Build(), "unit");
  video.CompleteLoad(SandboxRewardedVideo::LoadOutcome::Video);
  video.Show();
  EXPECT_TRUE(video.IsShowing());
  EXPECT_FALSE(video.IsLoaded());
  EXPECT_TRUE(video.FinishShowing());
  // The reward is raised on the network's thread. Waiting for it to go idle is what makes the
  // plain int rewards ready to read here.
  video.WaitIdle();
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(video.FinishShowing());
  video.Show();
  EXPECT_FALSE(video.IsShowing()) << "nothing reloads by itself";
  EXPECT_EQ(rewards, 1);
}

TEST(SandboxRewardedVideoThreads, RewardArrivesOnTheNetworksOwnThread) {
  SandboxRewardedVideo video;
  std::mutex mutex;
  std::vector<std::thread::id> threads;
  std::vector<const void*> senders;
  std::vector<std::string> types;
  // Starts true so that false at the end shows the handler ran and found the video already
  // consumed.
  std::atomic<bool> loadedSeenFromHandler{true};
  video.OnAdRewarded.Subscribe(engine::Delegate<void(const void*, const Reward&)>::From(
      [&](const void* sender, const Reward& reward) {
        // The network's lock is not held while handlers run: calling back in must not deadlock.
        loadedSeenFromHandler = video.IsLoaded();
        video.LoadAd(AdRequest::Builder().Build(), "reload");
        std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
        senders.push_back(sender);
        // The cast to int gives a whole number, so the reward below becomes "coins 5".
        types.push_back(reward.Type + " " + std::to_string(static_cast<int>(reward.Amount)));
      }));

  video.LoadAd(AdRequest::Builder().Build(), "unit");
  video.CompleteLoad(SandboxRewardedVideo::LoadOutcome::Video);
  video.Show();
  ASSERT_TRUE(video.FinishShowing(Reward{"coins", 5}));
  video.WaitIdle();

  std::lock_guard lock(mutex);
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(threads[0], std::this_thread::get_id());
  EXPECT_EQ(threads[0], video.NetworkThreadId());
  EXPECT_EQ(senders[0], static_cast<const void*>(&video));
  EXPECT_EQ(types[0], "coins 5");
  EXPECT_FALSE(loadedSeenFromHandler);
  // The unit recorded from inside the handler proves that its LoadAd call went through.
  EXPECT_EQ(video.LastAdUnitId(), "reload");
}

TEST(SandboxRewardedVideoThreads, DestructionDeliversQueuedRewardsFirst) {
  // Declared outside the block because the handler may still run while video is being destroyed.
  // Without a WaitIdle here, the destructor has to deliver the reward.
  std::atomic<int> rewards{0};
  {
    SandboxRewardedVideo video;
    video.OnAdRewarded.Subscribe(engine::Delegate<void(const void*, const Reward&)>::From(
        [&](const void*, const Reward&) { rewards.fetch_add(1); }));
    video.LoadAd(AdRequest::Builder().Build(), "unit");
    video.CompleteLoad(SandboxRewardedVideo::LoadOutcome::Video);
    video.Show();
    ASSERT_TRUE(video.FinishShowing());
  }
  EXPECT_EQ(rewards.load(), 1);
}

}  // namespace
}  // namespace services
