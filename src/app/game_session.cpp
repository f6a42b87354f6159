#include "app/game_session.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "content/scenes.h"
#include "platform/engine/private_directory.h"
#include "platform/http/url.h"
#include "platform/services/push_local_client.h"
#include "platform/services/purchasing.h"
#include "platform/services/remote_config_http_client.h"
#include "platform/services/rewarded_ads.h"
#include "platform/services/sandbox_ads.h"
#include "platform/services/sandbox_store.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"

namespace app {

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
  if (std::string problem = HttpRemoteConfigClient::AddressProblem(url); !problem.empty())
    throw engine::SettingsError("setting \"remoteConfigUrl\" " + problem);
  if (std::string problem = HttpRemoteConfigClient::TimeoutProblem(fetchTimeoutSeconds); !problem.empty())
    throw engine::SettingsError("setting \"fetchTimeoutSeconds\" " + problem);
}

}  // namespace

GameSession::GameSession(engine::Settings settings) {
  std::string remoteUrl = ResolveRemoteConfigUrl(settings);
  double fetchTimeout = settings.GetDouble("fetchTimeoutSeconds");
  CheckRemoteConfigSettings(remoteUrl, fetchTimeout);

  dataDir_ = ResolveDataDir(settings);
  if (std::error_code ec = engine::CreatePrivateDirectories(dataDir_))
    throw std::runtime_error("data directory " + dataDir_.string() + " cannot be created: " + ec.message());
  logSink_.emplace([this](engine::LogLevel level, std::string_view text) {
    {
      std::lock_guard lock(logMutex_);
      logLines_.emplace_back(text);
    }
    engine::Log::ConsoleSink(level, text);
  });

  prefs_ = std::make_unique<store::PrefsStore>(dataDir_, settings.GetString("keyFile"));
  store::Prefs::Attach(prefs_.get());
  push_ = std::make_unique<services::LocalPushClient>(dataDir_);
  secondaryAds_ = std::make_unique<services::SandboxRewardedVideo>();
  services::Ads::InstallSecondary(secondaryAds_.get());

  engine::EngineOptions options;
  options.dataDir = dataDir_;
  std::filesystem::path catalogue = std::filesystem::path(settings.GetString("contentDir")) / "store_products.json";
  std::string platform = settings.GetString("platform");
  engine_ = std::make_unique<engine::Engine>(std::move(settings), options);

  remoteConfig_ = std::make_unique<services::HttpRemoteConfigClient>(engine_->tasks(), remoteUrl, fetchTimeout);
  sandboxStore_ = std::make_unique<services::SandboxStore>(engine_->mainThread(), catalogue, dataDir_, platform);
  services::Purchasing::Install(sandboxStore_.get());
  primaryAds_ = std::make_unique<services::SandboxPrimaryAds>(engine_->mainThread());
  services::Ads::InstallPrimary(primaryAds_.get());

  engine_->Provide<services::RemoteConfigClient>(remoteConfig_.get());
  engine_->Provide<services::PushMessagingClient>(push_.get());
}

GameSession::~GameSession() { Shutdown(); }

bool GameSession::Logged(std::string_view text) const {
  std::lock_guard lock(logMutex_);
  for (const auto& line : logLines_)
    if (line == text) return true;
  return false;
}

void GameSession::Boot() {
  content::RegisterBuild(*engine_);
  engine_->scenes().LoadSceneImmediate(content::kSplashScene);
}

void GameSession::AfterFrame() {
  if (!pushRegistered_) {
    pushRegistered_ = true;
    push_->Register();
  }
}

void GameSession::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // The engine joins its task pool, then destroys every object with its callbacks, while the
  // services those callbacks may use still exist; no further frame runs.
  engine_.reset();
  primaryAds_.reset();
  sandboxStore_.reset();
  remoteConfig_.reset();
  secondaryAds_.reset();
  push_.reset();
  if (prefs_) {
    store::Prefs::Save();
    store::Prefs::Detach();
    prefs_.reset();
  }
  logSink_->Restore();
}

}  // namespace app
