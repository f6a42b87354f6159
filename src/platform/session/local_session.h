#pragma once
// One run's wiring of an engine and the local services we ship, made and taken down in the one
// order that is safe. The game's executable (app::GameSession) and the tests' worlds build on it
// instead of wiring by hand.
//
//   made, in this order        taken down by Shutdown (or destruction), in this order
//   engine                     1. the engine: it stops its task pool, destroys every object with
//   preferences store             OnDisable and OnDestroy while every service still exists, and
//                                 joins the pool
//     (attached to Prefs)      2. the services: primary ads, sandbox store, remote config,
//   secondary ads network         secondary ads, push
//   remote-config client       3. the preferences store: saved, detached, closed
//   sandbox store              Every service made is provided to the engine under the interface
//   primary ads network        the game asks for (Engine::Provide); one the definition leaves out
//   the store's key material   is not made, and the game sees it absent.
//   push client
//
// The engine comes first so that its task pool can store a first run's per-installation files
// (InstallationFiles) while the store is made and the menu starts; the key material, the push
// token and the device identifier are used from memory meanwhile. Those files are on disk before
// the store's first save commits anything, and at the latest when Shutdown begins.
//
// Main thread. Construction failures propagate with the failing part's own message; what was
// already made is taken down in the order above.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/durable_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/problem.h"
#include "platform/engine/settings.h"
#include "platform/services/push_local_client.h"
#include "platform/services/remote_config_client.h"
#include "platform/services/sandbox_ads.h"
#include "platform/services/sandbox_store.h"
#include "platform/session/installation_files.h"
#include "platform/store/prefs_store.h"

namespace session {

// What to make. Only the store and the engine are always made.
struct LocalSessionDef {
  std::filesystem::path dataDir;         // the store, the device identifier, the service files
  std::filesystem::path keyFile;         // empty: the store's default, inside dataDir
  bool initializeEncryption = true;      // false: the encrypted store loads its key material on
                                         // first use or when the game initialises it (its tests)
  bool push = false;                     // the local push client
  bool ads = false;                      // the two sandbox ad networks
  std::filesystem::path storeCatalogue;  // empty: no sandbox store
  std::string storePlatform = "Android";  // the platform the sandbox store serves
  std::string remoteConfigUrl;           // empty: no remote-config client; else the client's
                                         // time limit is the setting "fetchTimeoutSeconds"
};

class LocalSession {
 public:
  LocalSession(engine::Settings settings, LocalSessionDef def);
  ~LocalSession() { Shutdown(); }
  LocalSession(const LocalSession&) = delete;
  LocalSession& operator=(const LocalSession&) = delete;

  // Takes everything down in the order above, saving the store last; later calls do nothing.
  // A problem when that save failed: the changes of this session that were not saved before are lost.
  engine::MaybeProblem Shutdown();

  // A fresh sandbox store on the same data directory reading catalogue (empty: the definition's),
  // provided in place of the current one, which is destroyed first (as a restarted app would).
  services::SandboxStore& RestartStore(std::filesystem::path catalogue = {});

  const LocalSessionDef& def() const { return def_; }

  // Null when not made (or after Shutdown).
  std::unique_ptr<store::PrefsStore> prefs;
  std::unique_ptr<services::LocalPushClient> push;
  std::unique_ptr<services::SandboxRewardedVideo> secondaryAds;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<services::RemoteConfigClient> remoteConfig;
  std::unique_ptr<services::SandboxStore> sandboxStore;
  std::unique_ptr<services::SandboxPrimaryAds> primaryAds;

 private:
  // Waits for a first run's files (once; later calls return at once) and stores or reports what
  // the work could not store.
  void SettleInstallationFiles();
  void ReportUnflushedFolders(const std::string& problem) const;

  LocalSessionDef def_;
  bool shutDown_ = false;
  engine::FolderSync installationFolders_;  // the first run's new names; outlives installation_
  std::optional<InstallationFiles> installation_;
  std::string newPushToken_;  // a first run's, until stored
};

}  // namespace session
