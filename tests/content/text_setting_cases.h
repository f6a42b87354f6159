#pragma once
// Checks a text setting of the build against a table of values: each is set by `--set KEY=VALUE`
// on the build's defaults and either accepted as it is or refused with a message containing error.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "content/default_settings.h"

namespace content_test {

struct TextSettingCase {
  const char* value;
  const char* error;  // empty: accepted
};

inline void ExpectTextSettingCases(const std::string& key, std::span<const TextSettingCase> cases) {
  for (const TextSettingCase& c : cases) {
    SCOPED_TRACE(c.value);
    engine::Settings s = content::DefaultSettings();
    try {
      s.Override(key + "=" + c.value);
      EXPECT_STREQ(c.error, "");
      EXPECT_EQ(s.GetString(key), c.value);
    } catch (const engine::SettingsError& e) {
      EXPECT_NE(std::string(c.error), "") << e.what();
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

}  // namespace content_test
