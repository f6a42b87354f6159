/*
 * Builds the map of defaults from fixed texts, the application version and two engine settings,
 * deriving the website pages from one base address. The overload without an argument forwards to
 * the other with the current engine.
 */
#include "startup/firebase_remote_config_data.h"

#include "platform/engine/engine.h"

namespace FirebaseHelper::RemoteConfig {

services::RemoteConfigDefaults FirebaseRemoteConfigData::GetRemoteConfigDefaults() {
  return GetRemoteConfigDefaults(engine::Engine::Current());
}

services::RemoteConfigDefaults FirebaseRemoteConfigData::GetRemoteConfigDefaults(engine::Engine& e) {
  const std::string& website = e.settings().GetString("websiteUrl");
  services::RemoteConfigDefaults defaults;
  defaults.emplace(game_version, e.app().version());
  defaults.emplace(update_message, kUpdateMessage);
  defaults.emplace(admob_reward_ad_id, std::string("unused"));
  defaults.emplace(unity_reward_ad_gameid, e.settings().GetString("primaryAdsGameId"));
  // The splash compares and stores this value as text, so a change is any difference in
  // characters, not a larger number.
  defaults.emplace(force_update, std::string("0"));
  defaults.emplace(force_update_message, kUpdateMessage);
  defaults.emplace(test_devices_list, std::string());
  defaults.emplace(help_url, std::string());
  defaults.emplace(more_games_url, std::string());
  defaults.emplace(privacy_url, JoinUrl(website, "privacy-policy/"));
  defaults.emplace(about_us_url, JoinUrl(website, "about-us/"));
  defaults.emplace(rate_us_url, std::string());
  defaults.emplace(website_url, JoinUrl(website, ""));
  return defaults;
}

std::string FirebaseRemoteConfigData::JoinUrl(const std::string& base, const std::string& path) {
  std::string joined = base;
  while (!joined.empty() && joined.back() == '/') joined.pop_back();
  // An empty path, or one of slashes alone, gives npos: nothing is appended and the slash added
  // next already ends the result. An empty base with "about-us/" gives "/about-us/".
  std::string::size_type start = path.find_first_not_of('/');
  joined += '/';
  if (start != std::string::npos) joined += path.substr(start);
  if (joined.back() != '/') joined += '/';
  return joined;
}

}  // namespace FirebaseHelper::RemoteConfig
