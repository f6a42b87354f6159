#pragma once
// The two rewarded-video networks the game shows ads from.
//
// Primary network (placements, show with a result):
//  - Initialize(gameId, testMode) starts the network; IsInitialized says when it is ready to be
//    asked. IsReady / Show take a placement; nullopt is the default placement.
//  - Show reports exactly one ShowResult through options.resultCallback, later, on the main thread.
//    Showing without a ready video reports Failed.
//  - Main thread only.
//
// Secondary network (one shared rewarded-video object):
//  - LoadAd(request, adUnitId) asks for one video; IsLoaded says when it is there; Show shows it and
//    consumes it (nothing reloads by itself).
//  - OnAdRewarded(sender, reward) is raised when the viewer has earned the reward, on a thread of
//    the network's own, never the caller's: handlers must be safe to run there. sender is the
//    rewarded-video object.
//  - LoadAd, IsLoaded and Show may be called from any thread.
//
// The host (or a test) provides the networks to the engine (see Ads). Until one is provided, the
// accessors return an absent network that never initialises, is never ready, never loads and never
// rewards, so game code needs no null checks.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"

namespace services {

enum class ShowResult { Failed, Skipped, Finished };

std::string_view ToString(ShowResult result);  // "Failed", "Skipped", "Finished"

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class PrimaryAds {
 public:
  virtual ~PrimaryAds() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsReady(const std::optional<std::string>& placement = std::nullopt) const = 0;
  virtual void Show(const std::optional<std::string>& placement, const ShowOptions& options) = 0;
};

// Field names as the network's SDK spells them.
struct Reward {
  std::string Type;
  double Amount = 0;
};

class AdRequest {
 public:
  class Builder {
   public:
    Builder& AddTestDevice(std::string deviceId);
    AdRequest Build() const;

   private:
    std::vector<std::string> testDevices_;
  };

  AdRequest() = default;
  // In the order added.
  const std::vector<std::string>& TestDevices() const { return testDevices_; }

 private:
  std::vector<std::string> testDevices_;
};

class RewardBasedVideoAd {
 protected:
  engine::Event<const void*, const Reward&> adRewarded_;  // raised by the network; see OnAdRewarded

 public:
  virtual ~RewardBasedVideoAd() = default;

  // The network's shared rewarded-video object: Ads::Secondary().
  static RewardBasedVideoAd& Instance();

  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  engine::EventSink<const void*, const Reward&> OnAdRewarded{adRewarded_};
};

// The networks the game calls: the current engine's services, which the host provides
// (engine.Provide<services::PrimaryAds>(&network), engine.Provide<services::RewardBasedVideoAd>(...)).
// Without an engine or a provided network, an absent network that never initialises or fills.
// Main thread; a host that must tell absent from provided asks engine.Service<...>() itself.
class Ads {
 public:
  static PrimaryAds& Primary();
  static RewardBasedVideoAd& Secondary();
};

}  // namespace services
