#include "monetisation/ad_manager.h"

class AdManager::RewardRelay {};

AdManager::AdManager(const AdManager& other)
    : Behaviour(other), gameID(other.gameID), rewardBasedVideo(other.rewardBasedVideo) {}
void AdManager::Awake() { adinstance.Reset(this); }
void AdManager::OnEnable() {}
void AdManager::OnDisable() {}
void AdManager::OnDestroy() {}
void AdManager::ShowAdifReady() { ShowAd(std::string()); }
void AdManager::ShowAd(const std::optional<std::string>&) {}
void AdManager::HandleReward() {}
void AdManager::HandleRewardBasedVideoRewarded(const void*, const services::Reward&) {}
void AdManager::RequestRewardBasedVideo() {}
bool AdManager::isDev() { return false; }
void AdManager::showAdd(services::RewardBasedVideoAd*) {}
void AdManager::AdCallbackhandler(services::ShowResult) {}
void AdManager::OnRemoteConfigComplete() {}
