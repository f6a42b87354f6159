#include "platform/session/local_session.h"

#include <filesystem>
#include <future>
#include <system_error>
#include <utility>

#include "platform/engine/durable_file.h"
#include "platform/engine/engine_def.h"
#include "platform/engine/log.h"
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
  // here; their folder entries reach the disk in one flush, before anything can be saved under the
  // key (the database's first save then flushes only its own file). The token and the identifier
  // are made on threads of their own while the key is made here, so the three files' flushes wait
  // for the disk together rather than one after another (on a busy disk each costs milliseconds).
  // Later runs, which only read them, start no thread.
  engine::FolderSync installationFiles;
  std::error_code ec;
  const bool firstRun = !std::filesystem::exists(store::PrefsStore::DatabaseFile(def_.dataDir), ec);
  std::future<std::unique_ptr<services::LocalPushClient>> pushMade;
  if (def_.push && firstRun)
    pushMade = std::async(std::launch::async, [&] {
      return std::make_unique<services::LocalPushClient>(def_.dataDir, &installationFiles);
    });
  std::future<std::string> deviceIdMade;  // the engine's Application reads it back from its file
  if (firstRun && engine::ReadEngineDef(settings).deviceId.empty())
    deviceIdMade =
        std::async(std::launch::async, [&] { return engine::StoredDeviceId(def_.dataDir, &installationFiles); });
  prefs = std::make_unique<store::PrefsStore>(def_.dataDir, def_.keyFile, store::EngineStore::Access::ReadWrite,
                                              &installationFiles);
  store::Prefs::Attach(prefs.get());
  if (def_.initializeEncryption) prefs->Encrypted().Initialize(&installationFiles);
  if (pushMade.valid()) push = pushMade.get();
  else if (def_.push) push = std::make_unique<services::LocalPushClient>(def_.dataDir, &installationFiles);
  if (deviceIdMade.valid()) deviceIdMade.get();
  if (def_.ads) secondaryAds = std::make_unique<services::SandboxRewardedVideo>();

  engine::EngineOptions options;
  options.dataDir = def_.dataDir;
  options.folderSync = &installationFiles;
  engine = std::make_unique<engine::Engine>(std::move(settings), options);
  if (std::string error = installationFiles.Sync(); !error.empty()) {
    engine::Log::Error("Data folder " + def_.dataDir.string() + ": " + error +
                       "; the files made on this first run may not survive a crash");
  }

  if (!def_.remoteConfigUrl.empty())
    remoteConfig = std::make_unique<services::HttpRemoteConfigClient>(engine->tasks(), def_.remoteConfigUrl,
                                                                       engine->settings().GetDouble("fetchTimeoutSeconds"));
  if (!def_.storeCatalogue.empty())
    sandboxStore = std::make_unique<services::SandboxStore>(engine->mainThread(), def_.storeCatalogue, def_.dataDir,
                                                            def_.storePlatform);
  if (def_.ads) primaryAds = std::make_unique<services::SandboxPrimaryAds>(engine->mainThread());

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
    if (!prefs->Engine().Save()) unsaved = engine::Problem{prefs->Engine().LastSaveProblem()};  // also logged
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
