#pragma once
// The two rewarded-video networks we ship: local sandboxes whose fill and results are chosen by the
// console ("ads primary ...", "ads secondary ...") or a test.
//
// SandboxPrimaryAds (main thread only)
//   Initialize         completes at once; the first call's gameId and testMode are kept, later
//                      calls are counted and otherwise ignored
//   fill               what the next show reports: Finished, Skipped, Failed, or none (no video
//                      ready). At start: none. Showing consumes the fill (back to none).
//   IsReady(any)       initialised and a fill is set; the placement does not matter
//   Show               records the placement and reports the fill's result (Failed when nothing
//                      is ready or not initialised) through the main-thread queue, at its next drain
//
// SandboxRewardedVideo (any thread)
//   state      LoadAd                  "loaded" / "empty"          Show             "reward"
//   idle       -> loading (*)          arm the next load           nothing          error
//   loading    -> loading (new req.)   -> loaded / -> empty        nothing          error
//   loaded     stays loaded            arm the next load           -> showing (**)  error
//   empty      -> loading (*)          arm the next load           nothing          error
//   (*) an armed outcome completes the load at once and is used up.
//   (**) the video is consumed: IsLoaded is false from here on; "reward" while showing ends the show
//        and raises OnAdRewarded on the network's own thread; the state is then idle.
//   Every LoadAd records the request's test devices and ad unit id.
//   The network thread is started by the constructor; the destructor delivers what is queued, then
//   joins it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/main_thread_queue.h"
#include "platform/services/rewarded_ads.h"

namespace services {

class SandboxPrimaryAds final : public PrimaryAds {
 public:
  explicit SandboxPrimaryAds(engine::MainThreadQueue& queue);
  ~SandboxPrimaryAds() override;
  SandboxPrimaryAds(const SandboxPrimaryAds&) = delete;
  SandboxPrimaryAds& operator=(const SandboxPrimaryAds&) = delete;

  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsInitialized() const override { return initialised_; }
  bool IsReady(const std::optional<std::string>& placement = std::nullopt) const override;
  void Show(const std::optional<std::string>& placement, const ShowOptions& options) override;

  // nullopt = nothing ready.
  void SetFill(std::optional<ShowResult> nextResult) { fill_ = nextResult; }
  std::optional<ShowResult> Fill() const { return fill_; }

  const std::string& GameId() const { return gameId_; }
  bool TestMode() const { return testMode_; }
  int InitializeCalls() const { return initializeCalls_; }
  // Every Show, in order; nullopt is the default placement.
  const std::vector<std::optional<std::string>>& ShownPlacements() const { return shown_; }

 private:
  engine::MainThreadQueue& queue_;
  bool initialised_ = false;
  std::string gameId_;
  bool testMode_ = false;
  int initializeCalls_ = 0;
  std::optional<ShowResult> fill_;
  std::vector<std::optional<std::string>> shown_;
};

class SandboxRewardedVideo final : public RewardBasedVideoAd {
 public:
  enum class LoadOutcome { Video, Nothing };

  SandboxRewardedVideo();
  ~SandboxRewardedVideo() override;  // joins its thread
  SandboxRewardedVideo(const SandboxRewardedVideo&) = delete;
  SandboxRewardedVideo& operator=(const SandboxRewardedVideo&) = delete;

  void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
  bool IsLoaded() const override;
  void Show() override;

  // "loaded" / "empty": completes the load in flight, or else arms the next load.
  void CompleteLoad(LoadOutcome outcome);
  // "reward": ends the showing video and queues OnAdRewarded(this, reward) on the network thread.
  // False (nothing raised) when no video is showing.
  bool FinishShowing(Reward reward = Reward{"coins", 1});
  // Returns once every notification queued so far has been delivered. Called from a handler on
  // the network thread it returns at once.
  void WaitIdle();

  bool IsLoading() const;
  bool IsShowing() const;
  int LoadRequests() const;
  std::string LastAdUnitId() const;
  std::vector<std::string> LastTestDevices() const;
  std::thread::id NetworkThreadId() const { return thread_.get_id(); }

 private:
  enum class State { Idle, Loading, Loaded, Empty, Showing };

  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  State state_ = State::Idle;
  std::optional<LoadOutcome> armed_;
  int loadRequests_ = 0;
  std::string lastAdUnitId_;
  std::vector<std::string> lastTestDevices_;
  std::deque<std::function<void()>> work_;
  bool running_ = false;  // the network thread is inside a work item
  bool stopping_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace services
