#include "platform/session/local_session.h"

#include <openssl/crypto.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/engine/durable_file.h"
#include "platform/engine/engine_def.h"
#include "platform/engine/log.h"
#include "platform/services/purchasing.h"
#include "platform/services/remote_config_http_client.h"
#include "platform/services/rewarded_ads.h"
#include "platform/store/key_file.h"
#include "platform/store/prefs.h"

namespace session {

LocalSession::LocalSession(engine::Settings settings, LocalSessionDef def) : def_(std::move(def)) {
  struct TakeDownOnFailure {
    LocalSession& session;
    bool made = false;
    ~TakeDownOnFailure() {
      if (!made) session.Shutdown();
    }
  } guard{*this};

  // A first run makes the database, the key material, the push token and the device identifier.
  // The last three are made here in memory and used at once; storing them is the engine's first
  // background work (InstallationFiles), side by side while this thread makes the database and on
  // through the menu's first frames, so the start waits for no flush. The engine is made first for
  // its pool. The work is settled (SettleInstallationFiles) before the store's first save commits
  // anything (so no value sealed under the key is saved before the key is on disk) and at
  // Shutdown at the latest. Later runs only read the files.
  std::error_code ec;
  const bool firstRun = !std::filesystem::exists(store::PrefsStore::DatabaseFile(def_.dataDir), ec);
  engine::EngineOptions options;
  options.dataDir = def_.dataDir;
  options.folderSync = &installationFolders_;
  if (firstRun && engine::ReadEngineDef(settings).deviceId.empty() &&
      !std::filesystem::exists(engine::DeviceIdFile(def_.dataDir), ec))
    options.deviceId = engine::NewDeviceId();
  engine = std::make_unique<engine::Engine>(std::move(settings), options);

  InstallationFiles::Wanted wanted;
  if (firstRun) {
    wanted.dataDir = def_.dataDir;
    wanted.keyFile = store::PrefsStore::KeyFileFor(def_.dataDir, def_.keyFile);
    if (def_.initializeEncryption && !std::filesystem::exists(wanted.keyFile, ec)) wanted.key = store::KeyFile::NewKey();
    if (def_.push && !std::filesystem::exists(def_.dataDir / services::LocalPushClient::kTokenFileName, ec))
      wanted.pushToken = services::LocalPushClient::NewToken();
    wanted.deviceId = options.deviceId;
    newPushToken_ = wanted.pushToken;
  }
  std::optional<store::ValueCipher::Key> newKey = wanted.key;
  if (wanted.key || !wanted.pushToken.empty() || !wanted.deviceId.empty())
    installation_.emplace(engine->tasks(), std::move(wanted), installationFolders_);
  prefs = std::make_unique<store::PrefsStore>(def_.dataDir, def_.keyFile, store::EngineStore::Access::ReadWrite,
                                              &installationFolders_);
  store::Prefs::Attach(prefs.get());
  if (installation_) installation_->DatabaseMade();
  if (def_.ads) secondaryAds = std::make_unique<services::SandboxRewardedVideo>();
  if (!def_.remoteConfigUrl.empty())
    remoteConfig = std::make_unique<services::HttpRemoteConfigClient>(engine->tasks(), def_.remoteConfigUrl,
                                                                       engine->settings().GetDouble("fetchTimeoutSeconds"));
  if (!def_.storeCatalogue.empty())
    sandboxStore = std::make_unique<services::SandboxStore>(engine->mainThread(), def_.storeCatalogue, def_.dataDir,
                                                            def_.storePlatform);
  if (def_.ads) primaryAds = std::make_unique<services::SandboxPrimaryAds>(engine->mainThread());

  // Only the store's before-save hook can hold the first save back until the files are settled:
  // without it (no new key material) they are settled here.
  if (newKey) {
    prefs->Encrypted().UseNewKey(*newKey, [this] { SettleInstallationFiles(); });
    OPENSSL_cleanse(newKey->data(), newKey->size());
  } else {
    SettleInstallationFiles();
    if (def_.initializeEncryption) prefs->Encrypted().Initialize(&installationFolders_);
  }
  if (def_.push)
    push = newPushToken_.empty() ? std::make_unique<services::LocalPushClient>(def_.dataDir, &installationFolders_)
                                 : services::LocalPushClient::WithNewToken(newPushToken_);
  // Names made on this thread since (a key file, or a token an earlier run left unusable); while a
  // first run's files are being stored, settling flushes them with those.
  if (!installation_) ReportUnflushedFolders(installationFolders_.Sync());

  engine->Provide<store::PrefsStore>(prefs.get());
  engine->Provide<services::PushMessagingClient>(push.get());
  engine->Provide<services::RemoteConfigClient>(remoteConfig.get());
  engine->Provide<services::PurchasingBackend>(sandboxStore.get());
  engine->Provide<services::PrimaryAds>(primaryAds.get());
  engine->Provide<services::RewardBasedVideoAd>(secondaryAds.get());
  guard.made = true;
}

void LocalSession::ReportUnflushedFolders(const std::string& problem) const {
  if (problem.empty()) return;
  engine::Log::Error("Data folder " + def_.dataDir.string() + ": " + problem +
                     "; the files made on this first run may not survive a crash");
}

void LocalSession::SettleInstallationFiles() {
  if (!installation_) return;
  InstallationFiles::Outcome outcome;
  try {
    outcome = installation_->Finish();
  } catch (const std::exception& e) {  // nothing is known stored: each owner stores its own
    outcome.pushTokenProblem = outcome.deviceIdProblem = outcome.folderProblem = e.what();
  }
  installation_.reset();
  if (!outcome.pushTokenProblem.empty()) {
    try {
      services::LocalPushClient::StoreToken(def_.dataDir, newPushToken_);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string(e.what()) + "; this run's token is used until the next run makes another");
    }
  }
  if (!outcome.deviceIdProblem.empty()) engine::ReportDeviceIdNotStored(def_.dataDir, outcome.deviceIdProblem);
  // A file an owner had to make itself left its folder for this flush.
  std::string more = installationFolders_.Sync();
  ReportUnflushedFolders(outcome.folderProblem.empty() ? more : outcome.folderProblem);
}

engine::MaybeProblem LocalSession::Shutdown() {
  if (shutDown_) return std::nullopt;
  shutDown_ = true;
  SettleInstallationFiles();  // on the engine's pool, so before the engine goes
  engine.reset();
  primaryAds.reset();
  sandboxStore.reset();
  remoteConfig.reset();
  secondaryAds.reset();
  push.reset();
  engine::MaybeProblem unsaved;
  if (prefs) {
    if (!prefs->Engine().Save()) {
      unsaved = engine::Problem{prefs->Engine().LastSaveProblem()};  // also logged
    } else if (std::string refused = prefs->Encrypted().RefusedWritesProblem(); !refused.empty()) {
      unsaved = engine::Problem{std::move(refused)};  // the store saved, but without these writes
    }
    prefs.reset();  // detaches itself
  }
  return unsaved;
}

services::SandboxStore& LocalSession::RestartStore(std::filesystem::path catalogue) {
  if (catalogue.empty()) catalogue = def_.storeCatalogue;
  engine->Provide<services::PurchasingBackend>(nullptr);
  sandboxStore.reset();
  sandboxStore = std::make_unique<services::SandboxStore>(engine->mainThread(), std::move(catalogue), def_.dataDir,
                                                          def_.storePlatform);
  engine->Provide<services::PurchasingBackend>(sandboxStore.get());
  return *sandboxStore;
}

}  // namespace session
