/*
 * Checks how preference names become stored keys: the plain name, or a car's name with a suffix
 * joined to it, goes through Md5Sum. Known digests fix Md5Sum first, and the later builder checks
 * lean on it to state what must be returned. A stored value is found again only under the
 * identical key, so a changed suffix or order would lose sight of earlier values.
 */
#include "settings/prefs_encrypted_keys.h"

#include <gtest/gtest.h>

namespace {

using Keys = PrefsEncryptedKeys;

TEST(PrefsEncryptedKeys, Md5SumIsTheLowercaseDigestOfTheUtf8Bytes) {
  // The last entry carries an embedded zero byte and an explicit length of 3, so hashing has to go
  // by the string's size and not stop at the zero.
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"\xc3\xa9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},  // "é" in UTF-8
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const auto& [text, digest] : vectors) {
    std::string sum = Keys::Md5Sum(text);
    EXPECT_EQ(sum, digest) << text;
    EXPECT_EQ(sum.size(), 32u);
    EXPECT_EQ(sum.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
  EXPECT_EQ(Keys::GetEncryptedKey("Currency"), Keys::Md5Sum("Currency"));
}

TEST(PrefsEncryptedKeys, PerCarBuildersHashTheNameFollowedByTheSuffix) {
  using Builder = std::string (*)(const std::string&);
  const std::vector<std::pair<Builder, std::string>> builders = {
      {&Keys::GetSirenEncryptedKey, "Siren"},
      {&Keys::GetSirenAttachedEncryptedKey, "SirenAttached"},
      {&Keys::GetHeadlightsColorEncryptedKey, "_HeadlightsColor"},
      {&Keys::GetWheelSmokeColorEncryptedKey, "_WheelsSmokeColor"},
      {&Keys::GetNOSEncryptedKey, "NOS"},
      {&Keys::GetABSEncryptedKey, "_ABS"},
      {&Keys::GetTurboEncryptedKey, "Turbo"},
      {&Keys::GetESPEncryptedKey, "_ESP"},
      {&Keys::GetTCSEncryptedKey, "_TCS"},
      {&Keys::GetSHEncryptedKey, "_SH"},
      {&Keys::GetExhaustFlameEncryptedKey, "ExhaustFlame"},
      {&Keys::GetSteeringSensitivityEncryptedKey, "SteeringSensitivity"},
      {&Keys::GetRevLimiterEncryptedKey, "RevLimiter"},
      {&Keys::GetClutchMarginEncryptedKey, "ClutchMargin"},
  };
  for (const auto& [build, suffix] : builders) {
    EXPECT_EQ(build("Sport GT (Clone)"), Keys::Md5Sum("Sport GT (Clone)" + suffix)) << suffix;
    // Name and suffix in the other order give another digest, so a builder that swaps them fails
    // here.
    EXPECT_NE(build("Sport GT (Clone)"), Keys::Md5Sum(suffix + "Sport GT (Clone)")) << suffix;
  }
  // A literal digest, so this check does not depend on Md5Sum agreeing with itself.
  EXPECT_EQ(Keys::GetSirenEncryptedKey("Car1"), "21cc9d3a8f21aed760c9ba2267b68cb4");
}

// The joining adds no separator: an underscore appears only where the constant itself starts with
// one.
TEST(PrefsEncryptedKeys, PerCarKeysAreTheNameImmediatelyFollowedByTheSuffix) {
  EXPECT_EQ("Police Car" + Keys::_OWNED, "Police CarOwned");
  EXPECT_EQ("Police Car" + Keys::_SIREN_ATTACHED, "Police CarSirenAttached");
  EXPECT_EQ("Police Car" + Keys::_HEADLIGHTS_COLOR, "Police Car_HeadlightsColor");
  EXPECT_EQ(Keys::_CURRENCY, "Currency");
  EXPECT_EQ(Keys::_BaseUpgradePrice, "base_upgrade_price");
  EXPECT_EQ(Keys::_UNITY_REWARD_AD_ID, "unity_reward_ad_gameid");
}

}  // namespace
