#pragma once
// One run of the game: the settings, the services behind the game's interfaces, the engine with the
// build registered, and an orderly shutdown.
//
// Lifetime: the wiring and its shutdown order are session::LocalSession's (the engine first, with
// every object's OnDisable and OnDestroy while the services still exist, then the services, then
// the store, saved); this class adds the settings checks, the log lines `expect log` reads and the
// push registration after the first frame.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string_view>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/problem.h"
#include "platform/engine/settings.h"
#include "platform/session/local_session.h"

namespace app {

struct SessionOptions {
  engine::Settings settings;  // fully resolved: defaults, file, overrides
};

// Resolves the data directory: the dataDir setting, else $XDG_DATA_HOME/nightlane, else
// ~/.local/share/nightlane.
std::filesystem::path ResolveDataDir(const engine::Settings& settings);
// The remote-config address: the remoteConfigUrl setting, else the file shipped in content/.
std::string ResolveRemoteConfigUrl(const engine::Settings& settings);

class GameSession {
 public:
  // Throws engine::SettingsError naming the key when remoteConfigUrl or fetchTimeoutSeconds is
  // not usable; anything that fails while the services start propagates with its own message.
  explicit GameSession(engine::Settings settings);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Registers the build and loads the splash scene.
  void Boot();
  // The host calls this after every frame: the push client registers after the first, once the
  // splash's components have subscribed.
  void AfterFrame();
  // Ends the session and saves the store; a problem when the session's progress could not be saved.
  engine::MaybeProblem Shutdown();

  engine::Engine& engine() { return *session_->engine; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  services::SandboxStore& sandboxStore() { return *session_->sandboxStore; }
  services::SandboxPrimaryAds& primaryAds() { return *session_->primaryAds; }
  services::SandboxRewardedVideo& secondaryAds() { return *session_->secondaryAds; }
  services::LocalPushClient& push() { return *session_->push; }
  // Whether a line equal to text was logged since the session started (for `expect log`).
  bool Logged(std::string_view text) const;

 private:
  // Keeps the session's log sink installed while it lives and puts the one before it back
  // however the session ends, a constructor that throws included.
  class LogSinkScope {
   public:
    explicit LogSinkScope(engine::LogSink sink) : previous_(engine::Log::SetSink(std::move(sink))) {}
    ~LogSinkScope() { Restore(); }
    LogSinkScope(const LogSinkScope&) = delete;
    LogSinkScope& operator=(const LogSinkScope&) = delete;
    void Restore() {
      if (installed_) engine::Log::SetSink(std::move(previous_));
      installed_ = false;
    }

   private:
    engine::LogSink previous_;
    bool installed_ = true;
  };

  std::filesystem::path dataDir_;
  mutable std::mutex logMutex_;  // lines arrive from pool and network threads too
  std::vector<std::string> logLines_;
  std::optional<LogSinkScope> logSink_;  // after the lines it appends to, so it goes first
  std::unique_ptr<session::LocalSession> session_;
  bool pushRegistered_ = false;
  bool shutDown_ = false;
};

// The exit status of a session that otherwise ended with status but whose progress could not be
// saved: the player must hear that the coins and settings of this run are gone.
inline constexpr int kExitUnsaved = 4;
// status when unsaved is empty; otherwise a line on err saying so and why, and status if it already
// reports a failure, kExitUnsaved if not.
int FinalStatus(int status, const engine::MaybeProblem& unsaved, std::ostream& err);

}  // namespace app
