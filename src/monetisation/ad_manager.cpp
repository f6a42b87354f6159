#include "monetisation/ad_manager.h"

#include <mutex>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/text.h"
#include "platform/store/prefs.h"
#include "settings/prefs_encrypted_keys.h"
#include "settings/wallet.h"
#include "startup/splash_controller.h"

namespace {

// Split on ';' only; empty entries are kept ("" is one empty entry).
std::vector<std::string> SplitEntries(const std::string& list) {
  std::vector<std::string> entries;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = list.find(';', begin);
    if (end == std::string::npos) {
      entries.push_back(list.substr(begin));
      return entries;
    }
    entries.push_back(list.substr(begin, end - begin));
    begin = end + 1;
  }
}

}  // namespace

// Hands the secondary network's reward, which arrives on the network's thread, to the main thread.
// It outlives the manager (the network may hold the handler while the manager is destroyed): once
// detached it drops rewards, and a credit already posted finds the manager through a Ref.
class AdManager::RewardRelay {
 public:
  RewardRelay(engine::MainThreadQueue& queue, engine::Ref<AdManager> manager)
      : queue_(&queue), manager_(std::move(manager)) {}

  // Any thread.
  void Deliver() {
    std::lock_guard lock(mutex_);
    if (!queue_) return;
    queue_->Post([manager = manager_] {
      if (AdManager* m = manager.Get()) m->HandleReward();
    });
  }

  // Main thread, before the manager (and the engine owning the queue) goes away.
  void Detach() {
    std::lock_guard lock(mutex_);
    queue_ = nullptr;
  }

 private:
  std::mutex mutex_;
  engine::MainThreadQueue* queue_;
  const engine::Ref<AdManager> manager_;  // written once, before any other thread sees the relay
};

AdManager::AdManager(const AdManager& other)
    : Behaviour(other), gameID(other.gameID), rewardBasedVideo(other.rewardBasedVideo) {}

void AdManager::Awake() {
  engine().DontDestroyOnLoad(gameObject());
  gameID = engine().settings().GetString("primaryAdsGameId");
  Singleton::Claim(*this);
  relay_ = std::make_shared<RewardRelay>(engine().mainThread(), engine::Ref<AdManager>(this));
  rewardedHandler_ = engine::Delegate<void(const void*, const services::Reward&)>::From(
      [relay = relay_](const void*, const services::Reward&) { relay->Deliver(); });
  RequestRewardBasedVideo();
}

void AdManager::OnEnable() {
  KeepWhileEnabled(SplashController::onFirebaseRemoteConfigCallbackComplete.Connect(
      engine::Delegate<void()>::Bind<&AdManager::OnRemoteConfigComplete>(this)));
}

// The rewarded subscription stays with the network: unsubscribing here could race a notification
// the network is raising on its own thread. The detached hand-off makes it a no-op.
void AdManager::OnDestroy() {
  if (relay_) relay_->Detach();
}

void AdManager::OnRemoteConfigComplete() {
  services::Ads::Primary().Initialize(gameID, engine().settings().GetBool("primaryAdsTestMode"));
}

void AdManager::RequestRewardBasedVideo() {
  rewardBasedVideo = &services::RewardBasedVideoAd::Instance();
  const bool dev = isDev();
  services::AdRequest::Builder request;
  if (dev) request.AddTestDevice(engine().app().deviceUniqueIdentifier());
  rewardBasedVideo->LoadAd(request.Build(), store::Prefs::GetString(PrefsEncryptedKeys::_ADMOB_REWARD_AD_ID));
}

bool AdManager::isDev() {
  const std::vector<std::string> devices = SplitEntries(store::Prefs::GetString(PrefsEncryptedKeys::_TEST_DEVICES));
  const std::string& deviceId = engine().app().deviceUniqueIdentifier();
  engine::Log::Info("this device ID: " + deviceId);
  for (const std::string& entry : devices) {
    const std::string device = engine::Trim(entry);
    engine::Log::Info("devices: " + device);
    if (deviceId == device) {
      engine::Log::Info("this is dev version!!!!");
      return true;
    }
  }
  return false;
}

void AdManager::ShowAdifReady() { ShowAd(std::string()); }

void AdManager::ShowAd(const std::optional<std::string>& zone) {
  const std::optional<std::string> placement = (zone && zone->empty()) ? std::nullopt : zone;
  services::ShowOptions options;
  options.resultCallback = [manager = engine::Ref<AdManager>(this)](services::ShowResult result) {
    if (AdManager* m = manager.Get()) m->AdCallbackhandler(result);
  };
  services::PrimaryAds& primary = services::Ads::Primary();
  if (!primary.IsInitialized()) return;
  if (primary.IsReady(placement)) {
    primary.Show(placement, options);
  } else {
    showAdd(rewardBasedVideo);
  }
}

void AdManager::showAdd(services::RewardBasedVideoAd* video) {
  if (!video || !video->IsLoaded()) return;
  // One subscription per network object: a second show must not credit each reward twice.
  if (rewardedSubscribedTo_ != video) {
    video->OnAdRewarded.Subscribe(rewardedHandler_);
    rewardedSubscribedTo_ = video;
  }
  video->Show();
}

void AdManager::AdCallbackhandler(services::ShowResult result) {
  switch (result) {
    case services::ShowResult::Failed:
      engine::Log::Info("I swear this has never happened to me before");
      break;
    case services::ShowResult::Skipped:
      engine::Log::Info("Ad skipped. Son, I am dissapointed in you");
      break;
    case services::ShowResult::Finished:
      engine::Log::Info("Ad Finished. Rewarding player...");
      HandleReward();
      break;
  }
}

void AdManager::HandleReward() {
  Wallet::Credit(store::Prefs::GetInt(PrefsEncryptedKeys::_REWARD_VIDEO_COIN_AMOUNT));
}

void AdManager::HandleRewardBasedVideoRewarded(const void*, const services::Reward&) {
  if (relay_) relay_->Deliver();
}
