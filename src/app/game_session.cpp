/*
 * Settles where the session's data and remote config live, checks the settings, then installs the
 * log sink and builds the local session on top of it. Boot loads the splash scene, AfterFrame
 * registers push once, and Shutdown ends the session before putting the earlier log sink back. The
 * destructor calls Shutdown too, so a caller who wants to know about unsaved progress has to call
 * it first.
 */
#include "app/game_session.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "content/scenes.h"
#include "platform/engine/private_directory.h"
#include "platform/http/url.h"
#include "platform/services/remote_config_http_client.h"

namespace app {

// An environment variable that is set but empty counts as unset; with neither usable, the data
// goes to nightlane-data under the current directory.
std::filesystem::path ResolveDataDir(const engine::Settings& settings) {
  const std::string& configured = settings.GetString("dataDir");
  if (!configured.empty()) return configured;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "nightlane";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "nightlane";
  return std::filesystem::current_path() / "nightlane-data";
}

std::string ResolveRemoteConfigUrl(const engine::Settings& settings) {
  const std::string& configured = settings.GetString("remoteConfigUrl");
  if (!configured.empty()) return configured;
  return http::FileUrl(std::filesystem::absolute(std::filesystem::path(settings.GetString("contentDir")) /
                                                 "remote_config.json"));
}

namespace {

void CheckRemoteConfigSettings(const std::string& url, double fetchTimeoutSeconds) {
  using services::HttpRemoteConfigClient;
  if (engine::MaybeProblem problem = HttpRemoteConfigClient::AddressProblem(url))
    throw engine::SettingsError("setting \"remoteConfigUrl\" " + problem->text);
  if (engine::MaybeProblem problem = HttpRemoteConfigClient::TimeoutProblem(fetchTimeoutSeconds))
    throw engine::SettingsError("setting \"fetchTimeoutSeconds\" " + problem->text);
}

}  // namespace

GameSession::GameSession(engine::Settings settings) {
  std::string remoteUrl = ResolveRemoteConfigUrl(settings);
  double fetchTimeout = settings.GetDouble("fetchTimeoutSeconds");
  // Checked before the directory is made, so a bad setting leaves nothing on disk.
  CheckRemoteConfigSettings(remoteUrl, fetchTimeout);

  dataDir_ = ResolveDataDir(settings);
  if (std::error_code ec = engine::CreatePrivateDirectories(dataDir_))
    throw std::runtime_error("data directory " + dataDir_.string() + " cannot be created: " + ec.message());
  logSink_.emplace([this](engine::LogLevel level, std::string_view text) {
    {
      // The lock covers only the append; the console write happens after it is released.
      std::lock_guard lock(logMutex_);
      logLines_.emplace_back(text);
    }
    engine::Log::ConsoleSink(level, text);
  });

  session::LocalSessionDef def;
  def.dataDir = dataDir_;
  def.keyFile = settings.GetString("keyFile");
  def.push = true;
  def.ads = true;
  def.storeCatalogue = std::filesystem::path(settings.GetString("contentDir")) / "store_products.json";
  def.storePlatform = settings.GetString("platform");
  def.remoteConfigUrl = remoteUrl;
  // settings is moved from here, so the values def takes from it are read above.
  session_ = std::make_unique<session::LocalSession>(std::move(settings), std::move(def));
}

GameSession::~GameSession() { Shutdown(); }

bool GameSession::Logged(std::string_view text) const {
  std::lock_guard lock(logMutex_);
  // Whole lines only: "coins" does not match a logged "coins 5".
  for (const auto& line : logLines_)
    if (line == text) return true;
  return false;
}

void GameSession::Boot() {
  content::RegisterBuild(engine());
  engine().scenes().LoadSceneImmediate(content::kSplashScene);
}

void GameSession::AfterFrame() {
  if (!pushRegistered_) {
    pushRegistered_ = true;
    push().Register();
  }
}

engine::MaybeProblem GameSession::Shutdown() {
  if (shutDown_) return std::nullopt;
  shutDown_ = true;
  engine::MaybeProblem unsaved;
  if (session_) unsaved = session_->Shutdown();  // no further frame runs
  // Comes after the session's shutdown, so lines logged during it still reach logLines_.
  logSink_->Restore();
  return unsaved;
}

int FinalStatus(int status, const engine::MaybeProblem& unsaved, std::ostream& err) {
  if (!unsaved) return status;
  err << "nightlane: this session's progress could not be saved: " << unsaved->text << "\n";
  // Status 0 becomes 4, while a status of 2 stays 2.
  return status != 0 ? status : kExitUnsaved;
}

}  // namespace app
