#pragma once
// A small world for the monetisation tests: the session builder's store in a fresh folder, engine,
// sandbox store and ad networks (provided to the engine), taken down in the builder's order.
#include <filesystem>
#include <memory>
#include <string>

#include "monetisation/iap_manager.h"
#include "platform/engine/engine.h"
#include "platform/services/purchasing.h"
#include "platform/session/local_session.h"
#include "platform/store/prefs.h"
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

inline session::LocalSessionDef WorldDef(const WorldOptions& o, const std::filesystem::path& dataDir) {
  session::LocalSessionDef def;
  def.dataDir = dataDir;
  def.ads = true;
  def.storeCatalogue = ShippedCatalogue();
  def.storePlatform = o.platform;
  return def;
}

class World {
 public:
  explicit World(const WorldOptions& options = {}, const std::filesystem::path& dataDir = {})
      : dataDir_(dataDir.empty() ? dir_.Path() : dataDir),
        settings(WorldSettings(options)),
        session_(settings, WorldDef(options, dataDir_)) {}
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

 private:
  session::LocalSession session_;

 public:
  std::unique_ptr<store::PrefsStore>& prefs = session_.prefs;
  std::unique_ptr<services::SandboxRewardedVideo>& secondary = session_.secondaryAds;
  std::unique_ptr<engine::Engine>& engine = session_.engine;
  std::unique_ptr<services::SandboxStore>& sandboxStore = session_.sandboxStore;
  std::unique_ptr<services::SandboxPrimaryAds>& primary = session_.primaryAds;

  // A fresh sandbox store on the same folder (the app restarted), provided in place of the old one.
  services::SandboxStore& RestartStore(const std::filesystem::path& catalogue = {}) {
    return session_.RestartStore(catalogue);
  }
};

}  // namespace monetisation_test
