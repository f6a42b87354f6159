#include "platform/session/local_session.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/engine/durable_file.h"
#include "platform/engine/engine_def.h"
#include "platform/engine/log.h"
#include "platform/session/installation_files.h"
#include "platform/services/purchasing.h"
#include "platform/services/remote_config_http_client.h"
#include "platform/services/rewarded_ads.h"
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

  // A first run makes the database, the key material, the push token and the device identifier
  // here: the last three as the engine's first background work while this thread makes the
  // database (InstallationFiles), so the engine is made first and takes the new identifier from
  // memory. The store's key and the push client are made once their files are in place, and read
  // them like any existing file. Every folder entry reaches the disk before this constructor
  // returns, so before anything can be saved under the key (the database's first save then
  // flushes only its own file). Later runs only read the files.
  engine::FolderSync installationFolders;
  std::error_code ec;
  const bool firstRun = !std::filesystem::exists(store::PrefsStore::DatabaseFile(def_.dataDir), ec);
  engine::EngineOptions options;
  options.dataDir = def_.dataDir;
  options.folderSync = &installationFolders;
  if (firstRun && engine::ReadEngineDef(settings).deviceId.empty() &&
      !std::filesystem::exists(engine::DeviceIdFile(def_.dataDir), ec))
    options.deviceId = engine::NewDeviceId();
  engine = std::make_unique<engine::Engine>(std::move(settings), options);

  std::optional<InstallationFiles> installation;
  if (firstRun) {
    InstallationFiles::Wanted wanted;
    wanted.dataDir = def_.dataDir;
    if (def_.initializeEncryption) wanted.keyFile = store::PrefsStore::KeyFileFor(def_.dataDir, def_.keyFile);
    wanted.pushToken = def_.push;
    wanted.deviceId = options.deviceId;
    installation.emplace(engine->tasks(), std::move(wanted), installationFolders);
  }
  prefs = std::make_unique<store::PrefsStore>(def_.dataDir, def_.keyFile, store::EngineStore::Access::ReadWrite,
                                              &installationFolders);
  store::Prefs::Attach(prefs.get());
  if (installation) installation->DatabaseMade();
  if (def_.ads) secondaryAds = std::make_unique<services::SandboxRewardedVideo>();
  if (!def_.remoteConfigUrl.empty())
    remoteConfig = std::make_unique<services::HttpRemoteConfigClient>(engine->tasks(), def_.remoteConfigUrl,
                                                                       engine->settings().GetDouble("fetchTimeoutSeconds"));
  if (!def_.storeCatalogue.empty())
    sandboxStore = std::make_unique<services::SandboxStore>(engine->mainThread(), def_.storeCatalogue, def_.dataDir,
                                                            def_.storePlatform);
  if (def_.ads) primaryAds = std::make_unique<services::SandboxPrimaryAds>(engine->mainThread());

  if (installation) installation->WaitPlaced();
  if (def_.initializeEncryption) prefs->Encrypted().Initialize(&installationFolders);
  if (def_.push) push = std::make_unique<services::LocalPushClient>(def_.dataDir, &installationFolders);
  std::string folderProblem = installation ? installation->Finish() : std::string();
  // A file an owner above had to make itself left its folder for this flush.
  if (std::string more = installationFolders.Sync(); folderProblem.empty()) folderProblem = more;
  if (!folderProblem.empty()) {
    engine::Log::Error("Data folder " + def_.dataDir.string() + ": " + folderProblem +
                       "; the files made on this first run may not survive a crash");
  }

  engine->Provide<store::PrefsStore>(prefs.get());
  engine->Provide<services::PushMessagingClient>(push.get());
  engine->Provide<services::RemoteConfigClient>(remoteConfig.get());
  engine->Provide<services::PurchasingBackend>(sandboxStore.get());
  engine->Provide<services::PrimaryAds>(primaryAds.get());
  engine->Provide<services::RewardBasedVideoAd>(secondaryAds.get());
  guard.made = true;
}

engine::MaybeProblem LocalSession::Shutdown() {
  if (shutDown_) return std::nullopt;
  shutDown_ = true;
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
