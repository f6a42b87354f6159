/*
 * Checks that ControllerOption stores the chosen control type and colours its two buttons to
 * match. The fixture opens a session on a temporary directory, so Prefs works on a fresh store.
 * Build then makes the buttons and the option, and the first tick shows the stored choice.
 */
#include "menu/controller_option.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/session/local_session.h"
#include "platform/store/prefs.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/widgets.h"

namespace {

using store::Prefs;

const engine::Color kChosen{1, 0.75f, 0.1f, 1};
const engine::Color kOther{1, 1, 1, 1};

class ControllerOptionTest : public ::testing::Test {
 protected:
  ControllerOption& Build() {
    // Holds back the option's waking until its colours and buttons are assigned.
    engine::Engine::BuildScope scope(e_);
    auto button = [&](const char* name) -> ui::Button& {
      engine::GameObject& o = e_.CreateObject(name);
      o.AddComponent<ui::Image>();
      return o.AddComponent<ui::Button>();
    };
    auto& option = e_.CreateObject("options").AddComponent<ControllerOption>();
    option.activeColor = kChosen;
    option.deactiveColor = kOther;
    option.buttonsButton = &button("SetControllerType 0");
    option.tiltButton = &button("SetControllerType 1");
    return option;
  }
  static engine::Color Colour(const engine::Ref<ui::Button>& b) { return b->gameObject().GetComponent<ui::Image>()->color; }

  store_test::TempDir dir_;
  // Member order matters: the session needs the directory's path, and the engine reference below
  // needs the session. They are torn down in reverse, so the directory outlives the store.
  session::LocalSession session_{engine::Settings(), {.dataDir = dir_.Path()}};  // the store, attached
  engine::Engine& e_ = *session_.engine;
};

TEST_F(ControllerOptionTest, TheChoiceIsStoredAndShown) {
  // Stored before the option exists, so the tick has to pick it up from the store.
  Prefs::SetInt("ControllerType", 1);
  ControllerOption& option = Build();
  e_.Tick(1 / 60.f);
  EXPECT_EQ(Colour(option.tiltButton), kChosen);
  EXPECT_EQ(Colour(option.buttonsButton), kOther);

  option.SetControllerType(0);
  EXPECT_EQ(Prefs::GetInt("ControllerType"), 0);
  EXPECT_EQ(Colour(option.buttonsButton), kChosen);
  EXPECT_EQ(Colour(option.tiltButton), kOther);

  // Both neighbours of the valid range 0 to 1 are ignored, so the stored 0 stays.
  option.SetControllerType(2);  // not a choice the screen offers
  option.SetControllerType(-1);
  EXPECT_EQ(Prefs::GetInt("ControllerType"), 0);

  option.SetControllerType(1);
  EXPECT_EQ(Prefs::GetInt("ControllerType"), 1);
  EXPECT_EQ(Colour(option.tiltButton), kChosen);
}

}  // namespace
