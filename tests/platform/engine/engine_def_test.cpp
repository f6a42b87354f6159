/*
 * Checks how an engine gets its definition: one built without settings matches the defaults,
 * declared keys override single fields while the rest keep their default, and a key of the wrong
 * type is refused with an error that names it.
 */
#include "platform/engine/engine_def.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"

namespace {

TEST(EngineDef, AnEngineWithoutSettingsRunsOnTheDefaults) {
  engine::Engine e;
  const engine::EngineDef defaults = engine::DefaultEngineDef();
  EXPECT_EQ(e.definition().taskThreads, defaults.taskThreads);
  EXPECT_EQ(e.app().identifier(), defaults.applicationIdentifier);
  // The app reports a graphics tier one below the definition's number, while the quality level is
  // passed on unchanged.
  EXPECT_EQ(e.app().graphicsTier(), defaults.graphicsTier - 1);
  EXPECT_EQ(e.app().GetQualityLevel(), defaults.qualityLevel);
}

TEST(EngineDef, DeclaredKeysAreReadOverTheDefaults) {
  engine::Settings s;
  s.Declare("taskThreads", 1);
  s.Declare("randomSeed", 7);
  s.Declare("applicationIdentifier", std::string("com.example.other"));
  s.Declare("supportsShadows", true);
  const engine::EngineDef def = engine::ReadEngineDef(s);
  EXPECT_EQ(def.taskThreads, 1);
  EXPECT_EQ(def.randomSeed, 7);
  EXPECT_EQ(def.applicationIdentifier, "com.example.other");
  EXPECT_TRUE(def.supportsShadows);
  EXPECT_EQ(def.screenWidth, engine::DefaultEngineDef().screenWidth);
}

TEST(EngineDef, AKeyOfTheWrongTypeIsRefusedByName) {
  engine::Settings s;
  s.Declare("taskThreads", std::string("four"));
  try {
    engine::ReadEngineDef(s);
    // Reached only if nothing was thrown; an exception of another type gets past the catch and
    // fails the test too.
    FAIL() << "no error";
  } catch (const engine::SettingsError& e) {
    EXPECT_STREQ(e.what(), "setting \"taskThreads\" is a string, not an integer");
  }
}

}  // namespace
