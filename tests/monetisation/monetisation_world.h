#pragma once
// A small world for the monetisation tests: a real preferences store in a fresh folder, an engine,
// and the sandbox store and ad networks installed in their registries. Members are destroyed in
// reverse order: the engine (and its components) first, then the services, the store last.
#include <filesystem>
#include <memory>
#include <string>

#include "monetisation/iap_manager.h"
#include "platform/engine/engine.h"
#include "platform/services/purchasing.h"
#include "platform/services/rewarded_ads.h"
#include "platform/services/sandbox_ads.h"
#include "platform/services/sandbox_store.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"
#include "settings/prefs_encrypted_keys.h"

namespace monetisation_test {

inline std::filesystem::path ShippedCatalogue() {
  return std::filesystem::path(NIGHTLANE_TESTS_DIR) / ".." / "src" / "content" / "data" / "store_products.json";
}

struct WorldOptions {
  std::string platform = "Android";
  std::string deviceId = "dev-ABC";
  bool primaryTestMode = true;
};

inline engine::Settings WorldSettings(const WorldOptions& o) {
  engine::Settings s;
  s.Declare("platform", o.platform);
  s.Declare("deviceId", o.deviceId);
  s.Declare("primaryAdsGameId", std::string("4718253"));
  s.Declare("primaryAdsTestMode", o.primaryTestMode);
  return s;
}

// The first-run economy, written the way the first-run configuration does.
inline void WriteFirstRunEconomy(int balance) {
  store::Prefs::SetInt(PrefsEncryptedKeys::_CURRENCY, balance);
  store::Prefs::SetInt(PrefsEncryptedKeys::_COIN_PACK_1_AMOUNT, 10000);
  store::Prefs::SetInt(PrefsEncryptedKeys::_COIN_PACK_2_AMOUNT, 22000);
  store::Prefs::SetInt(PrefsEncryptedKeys::_COIN_PACK_3_AMOUNT, 65000);
  store::Prefs::SetInt(PrefsEncryptedKeys::_REWARD_VIDEO_COIN_AMOUNT, 2000);
  store::Prefs::Save();
}

class World {
 public:
  explicit World(const WorldOptions& options = {}, const std::filesystem::path& dataDir = {})
      : dataDir_(dataDir.empty() ? dir_.Path() : dataDir) {
    // The class-wide store handles belong to the previous test's backend.
    IAPManager::ResetStoreHandles();
    prefs = std::make_unique<store::PrefsStore>(dataDir_);
    store::Prefs::Attach(prefs.get());
    secondary = std::make_unique<services::SandboxRewardedVideo>();
    services::Ads::InstallSecondary(secondary.get());
    settings = WorldSettings(options);
    engine = std::make_unique<engine::Engine>(settings, engine::EngineOptions{dataDir_});
    sandboxStore = std::make_unique<services::SandboxStore>(engine->mainThread(), ShippedCatalogue(), dataDir_,
                                                            options.platform);
    services::Purchasing::Install(sandboxStore.get());
    primary = std::make_unique<services::SandboxPrimaryAds>(engine->mainThread());
    services::Ads::InstallPrimary(primary.get());
  }
  ~World() {
    engine.reset();
    primary.reset();
    sandboxStore.reset();
    secondary.reset();
    prefs.reset();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine->Tick(1 / 60.f);
  }
  int Balance() const { return store::Prefs::GetInt(PrefsEncryptedKeys::_CURRENCY); }
  const std::filesystem::path& DataDir() const { return dataDir_; }

 private:
  store_test::TempDir dir_;
  std::filesystem::path dataDir_;

 public:
  engine::Settings settings;
  std::unique_ptr<store::PrefsStore> prefs;
  std::unique_ptr<services::SandboxRewardedVideo> secondary;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<services::SandboxStore> sandboxStore;
  std::unique_ptr<services::SandboxPrimaryAds> primary;
};

}  // namespace monetisation_test
