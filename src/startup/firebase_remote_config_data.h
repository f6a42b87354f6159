#pragma once
// The remote-configuration keys the game knows and the defaults it registers for them. A key the
// service does not set reads as its default here; "game_version" defaults to our own version so a
// configuration without it never prompts an update.
#include <string>

#include "platform/services/remote_config_client.h"

namespace engine {
class Engine;
}

namespace FirebaseHelper::RemoteConfig {

class FirebaseRemoteConfigData {
 public:
  static inline const std::string game_version = "game_version";
  static inline const std::string update_message = "update_message";
  static inline const std::string admob_reward_ad_id = "admob_reward_ad_id";
  static inline const std::string unity_reward_ad_gameid = "unity_reward_ad_gameid";
  static inline const std::string force_update = "force_update";
  static inline const std::string force_update_message = "force_update_message";
  static inline const std::string test_devices_list = "test_devices_list";
  static inline const std::string help_url = "help_url";
  static inline const std::string more_games_url = "more_games_url";
  static inline const std::string privacy_url = "privacy_url";
  static inline const std::string about_us_url = "about_us_url";
  static inline const std::string rate_us_url = "rate_us_url";
  static inline const std::string website_url = "website_url";

  static inline const std::string kUpdateMessage =
      "There is a new version available. Please update the game from store.";

  // A new map of all thirteen keys, every value text. Reads the application version and the
  // settings "websiteUrl" and "primaryAdsGameId" of the given (or the current) engine.
  static services::RemoteConfigDefaults GetRemoteConfigDefaults();
  static services::RemoteConfigDefaults GetRemoteConfigDefaults(engine::Engine& e);

  // base joined with a relative path by exactly one "/", ending in "/": ("https://a.com", "x/")
  // and ("https://a.com/", "/x/") both give "https://a.com/x/". An empty path gives the root.
  static std::string JoinUrl(const std::string& base, const std::string& path);
};

}  // namespace FirebaseHelper::RemoteConfig
