/*
 * Checks that GraphicsLevel highlights the button of the stored quality level when it starts, and
 * that SetResolutionQuality stores a new level, passes it to the engine and recolours the row.
 * BuildRow makes the component and its buttons on a SettingsScreen and runs one frame so that the
 * start code has run; Colours then reads the three images in low, medium, high order. Stored
 * levels count from 1 and the engine's from 0, so stored 3 goes with engine level 2.
 */
#include "graphics/graphics_level.h"

#include <gtest/gtest.h>

#include "graphics/settings_screen.h"

namespace {

using graphics_test::kOff;
using graphics_test::kOn;
using graphics_test::kSceneColour;
using graphics_test::SettingsScreen;

// The pointers refer to objects inside the screen's engine, so a Row must not outlive its
// SettingsScreen.
struct Row {
  ui::Button* low;
  ui::Button* medium;
  ui::Button* high;
  GraphicsLevel* level;
};

// With withButtons false the three buttons still exist but are not handed to the component, so
// Colours can read them and show that they were left alone.
Row BuildRow(SettingsScreen& screen, bool withButtons = true) {
  Row row{};
  screen.Build([&](engine::Engine& e) {
    row.low = &screen.Button("SetResolutionQuality 1");
    row.medium = &screen.Button("SetResolutionQuality 2");
    row.high = &screen.Button("SetResolutionQuality 3");
    row.level = &e.CreateObject("GraphicsLevel").AddComponent<GraphicsLevel>();
    row.level->activeColor = kOn;
    row.level->deactiveColor = kOff;
    if (withButtons) {
      row.level->lowButton = row.low;
      row.level->mediumButton = row.medium;
      row.level->highButton = row.high;
    }
  });
  screen.Frame();
  return row;
}

std::vector<engine::Color> Colours(const Row& row) {
  return {SettingsScreen::ColourOf(*row.low), SettingsScreen::ColourOf(*row.medium),
          SettingsScreen::ColourOf(*row.high)};
}

TEST(GraphicsLevel, OnAFirstRunTheMediumButtonIsHighlighted) {
  SettingsScreen screen;
  Row row = BuildRow(screen);
  // Stored gives nullopt for a missing key, so a 2 here means the start wrote the default.
  EXPECT_EQ(SettingsScreen::Stored("QualityLevel"), 2);
  EXPECT_EQ(Colours(row), (std::vector<engine::Color>{kOff, kOn, kOff}));
  EXPECT_EQ(screen.e().app().GetQualityLevel(), 2);  // starting only colours
}

TEST(GraphicsLevel, AStoredLevelDecidesTheHighlightAndIsNotApplied) {
  // 0 and 7 belong to no button: all three then keep the scene's colour instead of turning kOff.
  const std::pair<int, std::vector<engine::Color>> cases[] = {
      {1, {kOn, kOff, kOff}},
      {3, {kOff, kOff, kOn}},
      {0, {kSceneColour, kSceneColour, kSceneColour}},
      {7, {kSceneColour, kSceneColour, kSceneColour}},
  };
  for (const auto& [stored, colours] : cases) {
    SCOPED_TRACE(stored);
    SettingsScreen screen({}, {{"QualityLevel", stored}});
    Row row = BuildRow(screen);
    EXPECT_EQ(SettingsScreen::Stored("QualityLevel"), stored);
    EXPECT_EQ(Colours(row), colours);
    EXPECT_EQ(screen.e().app().GetQualityLevel(), 2);
  }
}

TEST(GraphicsLevel, EachButtonStoresItsLevelAndSetsTheEngineLevel) {
  SettingsScreen screen;
  Row row = BuildRow(screen);
  // The row starts on level 2 and the steps go 1, 3, 2, so each step has to clear the previous
  // highlight as well as set a new one.
  const struct {
    int q, index;
    std::vector<engine::Color> colours;
  } cases[] = {{1, 0, {kOn, kOff, kOff}}, {3, 2, {kOff, kOff, kOn}}, {2, 1, {kOff, kOn, kOff}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.q);
    row.level->SetResolutionQuality(c.q);
    EXPECT_EQ(SettingsScreen::Stored("QualityLevel"), c.q);
    EXPECT_EQ(screen.e().app().GetQualityLevel(), c.index);
    EXPECT_TRUE(screen.e().app().expensiveChangesApplied());
    EXPECT_EQ(Colours(row), c.colours);
  }
}

TEST(GraphicsLevel, OtherValuesChangeNothing) {
  SettingsScreen screen({}, {{"QualityLevel", 1}});
  Row row = BuildRow(screen);
  // Engine level 0 is the partner of stored 1. The engine starts at 2, so this also gives the
  // later checks a value that only this call has set.
  screen.e().app().SetQualityLevel(0, true);
  // Writing 1 over 1 would not show in Stored, so the writes are counted. Subscribing after
  // BuildRow keeps anything written at the start out of the count.
  int writes = 0;
  auto counter = engine::Delegate<void(const std::string&, int)>::From([&](const std::string&, int) { ++writes; });
  store::Prefs::OnSetPrefsInt.Subscribe(counter);
  for (int q : {0, 4, -1}) {
    SCOPED_TRACE(q);
    row.level->SetResolutionQuality(q);
    EXPECT_EQ(SettingsScreen::Stored("QualityLevel"), 1);
    EXPECT_EQ(screen.e().app().GetQualityLevel(), 0);
    EXPECT_EQ(Colours(row), (std::vector<engine::Color>{kOn, kOff, kOff}));
  }
  // The event outlives this test and the delegate refers to the local writes, so it has to be
  // taken off before the function returns.
  store::Prefs::OnSetPrefsInt.Unsubscribe(counter);
  EXPECT_EQ(writes, 0);
}

TEST(GraphicsLevel, WithoutItsButtonsItStillSetsTheLevel) {
  SettingsScreen screen;
  Row row = BuildRow(screen, /*withButtons=*/false);
  row.level->SetResolutionQuality(1);
  EXPECT_EQ(SettingsScreen::Stored("QualityLevel"), 1);
  EXPECT_EQ(screen.e().app().GetQualityLevel(), 0);
  EXPECT_EQ(Colours(row), (std::vector<engine::Color>{kSceneColour, kSceneColour, kSceneColour}));
}

}  // namespace
