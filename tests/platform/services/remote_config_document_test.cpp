/*
 * Checks that one parser accepts two JSON layouts, a flat object of scalars and a template whose
 * values sit in nested objects, and turns both into one map from key to text. Accepted and
 * rejected inputs are kept in separate tables, each run through the same parse call. A result
 * carries either values with ok set, or an error text with no values. The last test covers the
 * step from typed values to text, which needs no parsing.
 */
#include "platform/services/remote_config_document.h"

#include <gtest/gtest.h>

#include "platform/services/remote_config_client.h"

namespace {

using services::ParseRemoteConfigDocument;
using Values = std::map<std::string, std::string>;

TEST(RemoteConfigDocument, ReadsBothFormsWithScalarsAsWritten) {
  struct Case {
    const char* name;
    const char* text;
    Values values;
  };
  // Numbers must come through as written, not by way of a numeric type: 18446744073709551615 is
  // too large for a signed 64-bit integer, and 1.50 would lose its last zero if read and printed
  // again. In the template rows, help_url and conditional_only are absent from the expected map
  // because neither has a default value of its own.
  const Case cases[] = {
      {"flat", R"({"game_version": "1.5.0", "update_message": "Go"})",
       {{"game_version", "1.5.0"}, {"update_message", "Go"}}},
      {"flat scalars keep their spelling",
       R"({"n": 12, "neg": -3, "big": 18446744073709551615, "f": 1.50, "e": 1e3, "t": true, "no": false})",
       {{"n", "12"}, {"neg", "-3"}, {"big", "18446744073709551615"}, {"f", "1.50"}, {"e", "1e3"},
        {"t", "true"}, {"no", "false"}}},
      {"flat empty", "{}", {}},
      {"flat with a text member named parameters", R"({"parameters": "none"})",
       {{"parameters", "none"}}},
      {"template",
       R"({"conditions": [{"name": "ios"}], "parameters": {
             "game_version": {"defaultValue": {"value": "2.0.1"}, "valueType": "STRING"},
             "force_update": {"defaultValue": {"value": 1}, "conditionalValues": {"ios": {"value": "0"}}},
             "help_url": {"defaultValue": {"useInAppDefault": true}},
             "conditional_only": {"conditionalValues": {"ios": {"value": "x"}}}},
           "version": {"versionNumber": "42"}})",
       {{"game_version", "2.0.1"}, {"force_update", "1"}}},
      {"template with groups",
       R"({"parameters": {"a": {"defaultValue": {"value": "1"}}},
           "parameterGroups": {"ads": {"parameters": {"b": {"defaultValue": {"value": "2"}}}}}})",
       {{"a", "1"}, {"b", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto document = ParseRemoteConfigDocument(c.text);
    ASSERT_TRUE(document.ok) << document.error;
    EXPECT_EQ(document.values, c.values);
  }
}

TEST(RemoteConfigDocument, RejectsOtherShapesNamingTheFault) {
  struct Case {
    const char* text;
    const char* errorMentions;
  };
  // An object under parameters makes the document a template, so a plain "1" for a is refused
  // there, although the flat form accepts it. A key may be given once in the whole document: a in
  // parameters and a in group g clash.
  const Case cases[] = {
      {"", "not JSON"},
      {"<html>offline</html>", "not JSON"},
      {R"({"a": "1"} trailing)", "not JSON"},
      {R"({"a": "1")", "not JSON"},
      {R"(["a", "b"])", "must be a JSON object, not an array"},
      {R"("text")", "must be a JSON object, not a scalar"},
      {"null", "not null"},
      {R"({"a": {"b": "c"}})", "value of \"a\" must be text, a number or a boolean, not an object"},
      {R"({"a": [1]})", "\"a\""},
      {R"({"a": null})", "not null"},
      {R"({"parameters": {"a": "1"}})", "parameter \"a\" must be an object"},
      {R"({"parameters": {"a": {"defaultValue": "1"}}})", "defaultValue of \"a\" must be an object"},
      {R"({"parameters": {"a": {"defaultValue": {}}}})", "neither value nor useInAppDefault"},
      {R"({"parameters": {"a": {"defaultValue": {"useInAppDefault": {"on": true}}}}})",
       "defaultValue of \"a\" has neither value nor useInAppDefault"},
      {R"({"parameters": {"a": {"defaultValue": {"value": {"x": 1}}}}})", "value of \"a\""},
      {R"({"parameters": {"a": {"defaultValue": {"value": "1"}}},
           "parameterGroups": {"g": {"parameters": {"a": {"defaultValue": {"value": "2"}}}}}})",
       "key \"a\" is given twice"},
      {R"({"parameterGroups": {"g": 3}})", "parameter group \"g\" must be an object"},
      {R"({"a": "1", "b": "2", "a": "3"})", "key \"a\" is given twice"},
      {R"({"parameters": {"a": {"defaultValue": {"value": "1"}}, "a": {"defaultValue": {"value": "2"}}}})",
       "key \"a\" is given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto document = ParseRemoteConfigDocument(c.text);
    EXPECT_FALSE(document.ok);
    // Values read before the fault are dropped too: {"a": "1", "b": "2", "a": "3"} fails at the
    // third member and must not leave a and b behind.
    EXPECT_TRUE(document.values.empty());
    EXPECT_NE(document.error.find(c.errorMentions), std::string::npos) << document.error;
  }
}

TEST(ConfigVariantText, GivesTheTextFormOfEveryKind) {
  using services::ConfigVariant;
  using services::ConfigVariantText;
  // The lowest 64-bit value is written as -9223372036854775807LL - 1 because 9223372036854775808
  // does not fit a long long literal. Doubles lose needless digits, so 2.0 gives 2.
  const std::pair<ConfigVariant, std::string> cases[] = {
      {ConfigVariant("plain text"), "plain text"},
      {ConfigVariant(std::string()), ""},
      {ConfigVariant(true), "true"},
      {ConfigVariant(false), "false"},
      {ConfigVariant(0LL), "0"},
      {ConfigVariant(-9223372036854775807LL - 1), "-9223372036854775808"},
      {ConfigVariant(0.5), "0.5"},
      {ConfigVariant(2.0), "2"},
      {ConfigVariant(0.1), "0.1"},
      {ConfigVariant(1e100), "1e+100"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ConfigVariantText(value), text);
  }
}

}  // namespace
