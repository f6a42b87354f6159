#pragma once
// Rewarded video: prepares the primary and the secondary network, shows a video on request and
// credits "reward_video_coin_amount" coins for each one watched.
//
//   network    state          moved on by
//   primary    uninitialised  the splash's configuration-complete event (initialise, test mode
//                             from the build setting)
//   primary    initialised    final
//   secondary  loading        the one request made when the manager is created
//   secondary  loaded         showing consumes it
//   secondary  empty          final: no further video is requested
//
// The secondary network reports its reward on a thread of its own; the credit is posted to the
// main thread (it writes the preferences store and, through its notification, the coin labels).
// A reward that arrives after the manager is gone credits nothing.
//
// The networks are the engine's services (engine.Provide<services::PrimaryAds> and
// <services::RewardBasedVideoAd>) and must outlive the manager.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/services/rewarded_ads.h"

class AdManager : public engine::Behaviour<AdManager> {
  using Singleton = engine::SceneSingleton<AdManager, engine::DuplicatePolicy::ReplaceWithLatest>;

 public:
  AdManager() = default;
  // A copy is a fresh manager: it shares no reward hand-off with the original.
  AdManager(const AdManager& other);

  // The primary network's game identifier; set from the build setting "primaryAdsGameId" when
  // the component is created.
  std::string gameID;
  // The last manager created in the current engine; null once it is destroyed.
  static constexpr Singleton::Field adinstance{};
  // The secondary network's shared rewarded-video object, taken when the component is created.
  services::RewardBasedVideoAd* rewardBasedVideo = nullptr;

  void Awake() override;
  void OnEnable() override;  // listens for the splash's remote-config-complete event while enabled
  void OnDestroy() override;

  // ShowAd("").
  void ShowAdifReady();
  // Shows a primary video at placement zone ("" or nullopt: the default placement), else the
  // loaded secondary video. Nothing at all while the primary network is uninitialised.
  void ShowAd(const std::optional<std::string>& zone);
  // Credits one reward. Main thread only.
  void HandleReward();
  // The secondary network's rewarded notification; safe from any thread: posts the credit to the
  // main thread. The reward type and amount the network sends are ignored.
  void HandleRewardBasedVideoRewarded(const void* sender, const services::Reward& args);

 private:
  class RewardRelay;

  void RequestRewardBasedVideo();
  bool isDev();
  void showAdd(services::RewardBasedVideoAd* video);
  void AdCallbackhandler(services::ShowResult result);
  void OnRemoteConfigComplete();

  std::shared_ptr<RewardRelay> relay_;  // made in Awake, detached in OnDestroy
  // Holds only the relay, so it may outlive the manager on the network's rewarded notification.
  engine::Delegate<void(const void*, const services::Reward&)> rewardedHandler_;
  const services::RewardBasedVideoAd* rewardedSubscribedTo_ = nullptr;
};
