/*
 * Checks the table of default remote-configuration values and the helper that joins web addresses.
 * The table mixes fixed texts with values taken from the engine's settings, so each test that
 * builds it first creates an engine with known settings.
 */
#include "startup/firebase_remote_config_data.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "startup/startup_settings.h"

namespace {

using FirebaseHelper::RemoteConfig::FirebaseRemoteConfigData;

TEST(FirebaseRemoteConfigData, DefaultsCoverTheThirteenKeysAsText) {
  engine::Engine e(startup_test::TestSettings());
  // Called without an argument, the function finds the engine by itself, so e must be alive here
  // although the call does not mention it.
  const services::RemoteConfigDefaults defaults = FirebaseRemoteConfigData::GetRemoteConfigDefaults();
  const std::string update = "There is a new version available. Please update the game from store.";
  // The version, the game id and the three website addresses come from the test settings, and the
  // paths are joined onto websiteUrl. Even the force_update flag is stored as text, "0", and
  // addresses without a value stay present as empty strings.
  const services::RemoteConfigDefaults expected = {
      {"game_version", std::string("1.4.2")},
      {"update_message", update},
      {"admob_reward_ad_id", std::string("unused")},
      {"unity_reward_ad_gameid", std::string("4718253")},
      {"force_update", std::string("0")},
      {"force_update_message", update},
      {"test_devices_list", std::string()},
      {"help_url", std::string()},
      {"more_games_url", std::string()},
      {"privacy_url", std::string("https://www.vexlomstudio.com/privacy-policy/")},
      {"about_us_url", std::string("https://www.vexlomstudio.com/about-us/")},
      {"rate_us_url", std::string()},
      {"website_url", std::string("https://www.vexlomstudio.com/")},
  };
  EXPECT_EQ(defaults, expected);
  // The comparison above uses literal keys. This loop ties the public key constants to them, so a
  // misspelt constant fails and is printed.
  for (const std::string* key :
       {&FirebaseRemoteConfigData::game_version, &FirebaseRemoteConfigData::update_message,
        &FirebaseRemoteConfigData::admob_reward_ad_id, &FirebaseRemoteConfigData::unity_reward_ad_gameid,
        &FirebaseRemoteConfigData::force_update, &FirebaseRemoteConfigData::force_update_message,
        &FirebaseRemoteConfigData::test_devices_list, &FirebaseRemoteConfigData::help_url,
        &FirebaseRemoteConfigData::more_games_url, &FirebaseRemoteConfigData::privacy_url,
        &FirebaseRemoteConfigData::about_us_url, &FirebaseRemoteConfigData::rate_us_url,
        &FirebaseRemoteConfigData::website_url}) {
    EXPECT_EQ(defaults.count(*key), 1u) << *key;
  }
}

// Erasing a key from one result must not show in the next, so callers may change the map they
// receive.
TEST(FirebaseRemoteConfigData, EachCallBuildsAFreshMap) {
  engine::Engine e(startup_test::TestSettings());
  services::RemoteConfigDefaults first = FirebaseRemoteConfigData::GetRemoteConfigDefaults(e);
  first.erase("game_version");
  EXPECT_EQ(FirebaseRemoteConfigData::GetRemoteConfigDefaults(e).count("game_version"), 1u);
}

TEST(FirebaseRemoteConfigData, WebsiteAddressesJoinWithOneSlash) {
  struct Case {
    const char* base;
    const char* path;
    const char* joined;
  };
  for (const Case& c : {Case{"https://a.com/", "privacy-policy/", "https://a.com/privacy-policy/"},
                        Case{"https://a.com", "privacy-policy/", "https://a.com/privacy-policy/"},
                        Case{"https://a.com//", "/about-us", "https://a.com/about-us/"},
                        Case{"https://a.com/studio", "", "https://a.com/studio/"},
                        Case{"https://a.com/", "", "https://a.com/"}}) {
    EXPECT_EQ(FirebaseRemoteConfigData::JoinUrl(c.base, c.path), c.joined) << c.base << " + " << c.path;
  }
}

}  // namespace
