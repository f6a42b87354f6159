/*
 * Finds the ad networks for the game and supplies inert ones when none is provided. Ads::Primary
 * and Ads::Secondary ask the current engine for the service and fall back to a static object that
 * does nothing, so callers always get a valid reference. The request builder gathers test devices
 * for an AdRequest.
 */
#include "platform/services/rewarded_ads.h"

#include "platform/engine/engine.h"

namespace services {
namespace {

class AbsentPrimaryAds final : public PrimaryAds {
 public:
  void Initialize(const std::string&, bool) override {}
  bool IsInitialized() const override { return false; }
  bool IsReady(const std::optional<std::string>&) const override { return false; }
  void Show(const std::optional<std::string>&, const ShowOptions&) override {}
};

class AbsentRewardedVideo final : public RewardBasedVideoAd {
 public:
  void LoadAd(const AdRequest&, const std::string&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
};

PrimaryAds& AbsentPrimary() {
  static AbsentPrimaryAds absent;
  return absent;
}

RewardBasedVideoAd& AbsentSecondary() {
  static AbsentRewardedVideo absent;
  return absent;
}

}  // namespace

std::string_view ToString(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  // Reached only by a value outside the enumeration, such as one made by a cast.
  return "Failed";
}

AdRequest::Builder& AdRequest::Builder::AddTestDevice(std::string deviceId) {
  testDevices_.push_back(std::move(deviceId));
  return *this;
}

AdRequest AdRequest::Builder::Build() const {
  AdRequest request;
  // Copied, so the builder can add more devices and build again without changing this request.
  request.testDevices_ = testDevices_;
  return request;
}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() { return Ads::Secondary(); }

template <class Network>
static Network* Provided() {
  // Looked up on each call and not cached, so a network provided later is found by the next call.
  engine::Engine* engine = engine::Engine::TryCurrent();
  return engine ? engine->Service<Network>() : nullptr;
}

PrimaryAds& Ads::Primary() {
  PrimaryAds* network = Provided<PrimaryAds>();
  return network != nullptr ? *network : AbsentPrimary();
}

RewardBasedVideoAd& Ads::Secondary() {
  RewardBasedVideoAd* network = Provided<RewardBasedVideoAd>();
  return network != nullptr ? *network : AbsentSecondary();
}

}  // namespace services
