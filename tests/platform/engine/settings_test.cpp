/*
 * Checks a store of named, typed settings that can be changed from JSON, from key=value text or
 * directly. A key has to be declared first, and its default fixes the type that later values must
 * have. The error texts are compared closely because they are what tells a user which key, and
 * which file or assignment, was wrong. Most cases start from a fresh set of declarations, so one
 * case cannot hide the effect of another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/settings.h"

namespace {

using engine::Settings;
using engine::SettingsError;

Settings Declared() {
  Settings s;
  // The default decides the type: 3 makes an integer setting, while 10.0 makes one that takes any
  // number.
  s.Declare("graphicsTier", 3);
  s.Declare("fetchTimeoutSeconds", 10.0);
  s.Declare("developmentBuild", false);
  s.Declare("websiteUrl", std::string("https://example.com"));
  return s;
}

// Runs fn and returns the SettingsError text, or "" when nothing was thrown.
template <class Fn>
std::string ErrorOf(Fn fn) {
  // Only SettingsError is turned into text; another exception type passes through and fails the
  // test.
  try {
    fn();
  } catch (const SettingsError& e) {
    return e.what();
  }
  return "";
}

struct JsonCase {
  const char* name;
  const char* json;
  const char* error;  // the whole message
};

TEST(SettingsTest, FileErrorsNameTheKeyAndTheSource) {
  // The "got" part names the type found in the JSON, so 2.5 is "a number" and 1 is "an integer".
  // The value 18446744073709551615 is 2^64 - 1, too large for an integer setting, and is reported
  // as a number instead of wrapping round.
  const std::vector<JsonCase> cases = {
      {"unknown key", R"({"graphicsTier": 2, "colour": "red"})", "game.json: unknown setting \"colour\""},
      {"string for an integer", R"({"graphicsTier": "2"})",
       "game.json: setting \"graphicsTier\" must be an integer, got a string"},
      {"fraction for an integer", R"({"graphicsTier": 2.5})",
       "game.json: setting \"graphicsTier\" must be an integer, got a number"},
      {"number for a boolean", R"({"developmentBuild": 1})",
       "game.json: setting \"developmentBuild\" must be a boolean, got an integer"},
      {"too large for an integer", R"({"graphicsTier": 18446744073709551615})",
       "game.json: setting \"graphicsTier\" must be an integer, got a number"},
      {"null value", R"({"websiteUrl": null})", "game.json: setting \"websiteUrl\" has an unsupported value"},
      {"nested value", R"({"websiteUrl": {"a": 1}})", "game.json: setting \"websiteUrl\" has an unsupported value"},
      {"not JSON", R"({"graphicsTier": )", "game.json: not valid JSON"},
      {"not an object", R"([1, 2])", "game.json: must be a JSON object of settings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = Declared();
    // The unknown-key case also holds a valid graphicsTier of 2. Reading the default 3 afterwards
    // shows that the good value was held back together with the bad one.
    EXPECT_EQ(ErrorOf([&] { s.LoadJson(c.json, "game.json"); }), c.error);
    // Nothing from a file with an error is applied.
    EXPECT_EQ(s.GetInt("graphicsTier"), 3);
  }
}

TEST(SettingsTest, FileValuesApply) {
  Settings s = Declared();
  s.LoadJson(R"({"graphicsTier": 1, "fetchTimeoutSeconds": 4, "developmentBuild": true, "websiteUrl": "x"})",
             "game.json");
  EXPECT_EQ(s.GetInt("graphicsTier"), 1);
  EXPECT_DOUBLE_EQ(s.GetDouble("fetchTimeoutSeconds"), 4.0);  // an integer is a fine number
  EXPECT_TRUE(s.GetBool("developmentBuild"));
  EXPECT_EQ(s.GetString("websiteUrl"), "x");
}

TEST(SettingsTest, LoadFile) {
  auto path = std::filesystem::temp_directory_path() / "enginetest_settings.json";
  {
    // The inner scope closes the stream, so the text is on disk before LoadFile reads it.
    std::ofstream out(path);
    out << R"({"graphicsTier": 2})";
  }
  Settings s = Declared();
  s.LoadFile(path);
  EXPECT_EQ(s.GetInt("graphicsTier"), 2);
  std::filesystem::remove(path);
  // With the file just removed, the same path now serves as the unreadable case.
  EXPECT_EQ(ErrorOf([&] { s.LoadFile(path); }), "cannot read settings file " + path.string());
}

struct OverrideCase {
  const char* assignment;
  const char* error;  // "" when it applies
};

TEST(SettingsTest, Overrides) {
  // The key ends at the first "=", so a URL may contain more of them. The whole rest must parse:
  // "2x", "1.5s" and a leading space are refused, and 99999999999 does not fit a 32-bit integer.
  // An empty value is fine for a string but not for a number, and an empty key is refused.
  const std::vector<OverrideCase> cases = {
      {"graphicsTier=2", ""},
      {"graphicsTier=-1", ""},
      {"graphicsTier=2x", "--set graphicsTier=2x: setting \"graphicsTier\" must be an integer, got \"2x\""},
      {"graphicsTier=", "--set graphicsTier=: setting \"graphicsTier\" must be an integer, got \"\""},
      {"graphicsTier=99999999999", "--set graphicsTier=99999999999: setting \"graphicsTier\" must be an integer, got \"99999999999\""},
      {"fetchTimeoutSeconds=2.5", ""},
      {"fetchTimeoutSeconds=fast", "--set fetchTimeoutSeconds=fast: setting \"fetchTimeoutSeconds\" must be a number, got \"fast\""},
      {"fetchTimeoutSeconds=1.5s", "--set fetchTimeoutSeconds=1.5s: setting \"fetchTimeoutSeconds\" must be a number, got \"1.5s\""},
      {"fetchTimeoutSeconds= 1", "--set fetchTimeoutSeconds= 1: setting \"fetchTimeoutSeconds\" must be a number, got \" 1\""},
      {"developmentBuild=true", ""},
      {"developmentBuild=0", ""},
      {"developmentBuild=yes", "--set developmentBuild=yes: setting \"developmentBuild\" must be a boolean, got \"yes\""},
      {"websiteUrl=https://a.test/?q=1", ""},
      {"websiteUrl=", ""},
      {"colour=red", "--set colour=red: unknown setting \"colour\""},
      {"graphicsTier", "--set graphicsTier: must be key=value"},
      {"=3", "--set =3: must be key=value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.assignment);
    Settings s = Declared();
    EXPECT_EQ(ErrorOf([&] { s.Override(c.assignment); }), c.error);
  }
  // The table above checks only the errors; this part checks that accepted text is converted and
  // stored.
  Settings s = Declared();
  s.Override("graphicsTier=2");
  s.Override("fetchTimeoutSeconds=2.5");
  s.Override("developmentBuild=true");
  s.Override("websiteUrl=https://a.test/?q=1");
  EXPECT_EQ(s.GetInt("graphicsTier"), 2);
  EXPECT_DOUBLE_EQ(s.GetDouble("fetchTimeoutSeconds"), 2.5);
  EXPECT_TRUE(s.GetBool("developmentBuild"));
  EXPECT_EQ(s.GetString("websiteUrl"), "https://a.test/?q=1");
}

TEST(SettingsTest, ReadingAKeyAsAnotherTypeNamesIt) {
  Settings s = Declared();
  EXPECT_EQ(ErrorOf([&] { s.GetString("graphicsTier"); }), "setting \"graphicsTier\" is an integer, not a string");
  EXPECT_EQ(ErrorOf([&] { s.GetInt("nope"); }), "unknown setting \"nope\"");
  // Set does not parse text, so the string "true" is refused here although Override accepts
  // developmentBuild=true.
  EXPECT_EQ(ErrorOf([&] { s.Set("developmentBuild", std::string("true")); }),
            "setting \"developmentBuild\" must be a boolean, got a string");
}

}  // namespace

namespace {

// A number outside its stated range is refused by name wherever it comes from, and nothing of a
// file with such a value applies.
TEST(SettingsTest, NumbersOutsideTheirRangeAreRefusedNamingKeyAndRange) {
  engine::Settings s;
  // Both ends of a range are allowed: 1 and 3 pass, 4 does not.
  s.Declare("graphicsTier", 3, {1, 3});
  s.Declare("fetchTimeoutSeconds", 10.0, {0.1, 3600});
  struct Case {
    const char* assignment;
    const char* error;  // empty: accepted
  } cases[] = {
      {"graphicsTier=1", ""},
      {"graphicsTier=3", ""},
      {"graphicsTier=-2147483648", "setting \"graphicsTier\" must be between 1 and 3, got -2147483648"},
      {"graphicsTier=4", "setting \"graphicsTier\" must be between 1 and 3, got 4"},
      {"fetchTimeoutSeconds=3600", ""},
      {"fetchTimeoutSeconds=0", "setting \"fetchTimeoutSeconds\" must be between 0.1 and 3600, got 0"},
      {"fetchTimeoutSeconds=1e9", "setting \"fetchTimeoutSeconds\" must be between 0.1 and 3600, got 1000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    try {
      s.Override(c.assignment);
      // Reached only when nothing was thrown, so the case must be one that expects no error.
      EXPECT_STREQ(c.error, "");
    } catch (const engine::SettingsError& e) {
      // Only part of the message is compared, since Override puts the assignment in front. An
      // empty expected text would be found in any message, so the next check is what catches a
      // refusal nobody expected.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      EXPECT_NE(std::string(c.error), "");
    }
  }
  // The value 2 differs from both the default and the file's 3, so reading 2 later proves that the
  // file changed nothing.
  s.Set("graphicsTier", 2);
  EXPECT_THROW(s.LoadJson(R"({"graphicsTier": 3, "fetchTimeoutSeconds": -1})", "game.json"), engine::SettingsError);
  EXPECT_EQ(s.GetInt("graphicsTier"), 2) << "nothing of a refused file applies";
  // A default outside its own range, here 0 for 1 to 64, is refused at the declaration.
  EXPECT_THROW(s.Declare("taskThreads", 0, {1, 64}), std::logic_error);
}

}  // namespace
