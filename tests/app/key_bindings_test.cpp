// The window's Esc: a pop-up's way out, pause and resume, or the panel's BACK.
#include "app/key_bindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>
#include <unistd.h>

#include "app/game_session.h"
#include "content/default_settings.h"
#include "support/session_fixtures.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"

namespace {

class KeyBindingsTest : public test_support::ScriptSessionTest {
 protected:
  KeyBindingsTest() : ScriptSessionTest("keys", "keys") {}
  engine::GameObject& Panel(engine::GameObject& canvas, const char* name) {
    return session->engine().CreateObject(name, &canvas.transform());
  }
  engine::GameObject& Button(engine::GameObject& panel, const char* name) {
    engine::GameObject& o = session->engine().CreateObject(name, &panel.transform());
    o.AddComponent<ui::Button>();
    return o;
  }
};

// The garage's upgrade, paint and wheel panels go back to the garage by a button named like the home
// screen's GARAGE button: Esc presses the shown panel's BACK, and on the home screen opens nothing.
TEST_F(KeyBindingsTest, EscGoesBackFromEveryGaragePanelButNeverOpensTheGarageFromHome) {
  engine::Engine& e = session->engine();
  engine::GameObject& canvas = e.CreateObject("MenuCanvas");
  engine::GameObject& home = Panel(canvas, "homeMenu");
  Button(home, "EnableMenu carSelectionMenu");  // GARAGE
  const char* garagePanels[] = {"modsSelectionMenu", "colorShopMenu", "wheelShopMenu"};
  std::vector<engine::GameObject*> panels, backs;
  for (const char* name : garagePanels) {
    panels.push_back(&Panel(canvas, name));
    backs.push_back(&Button(*panels.back(), "EnableMenu carSelectionMenu"));
    panels.back()->SetActive(false);
  }
  const app::KeyBinding& esc = app::BindingOf(app::BoundKey::Back);

  EXPECT_EQ(app::KeyTarget(e, esc), nullptr) << "Esc on the home screen must not open the garage";
  home.SetActive(false);
  for (std::size_t i = 0; i < panels.size(); ++i) {
    SCOPED_TRACE(garagePanels[i]);
    panels[i]->SetActive(true);
    EXPECT_EQ(app::KeyTarget(e, esc), backs[i]);
    EXPECT_EQ(app::KeysFor(e, *backs[i]), "Esc");
    panels[i]->SetActive(false);
  }
}

// On the highway Esc pauses, resumes, and after a crash takes the game-over panel's MENU (the HUD's
// MENU lies under that panel's backdrop, so pressing it would do nothing).
TEST_F(KeyBindingsTest, EscPausesResumesAndLeavesTheGameOverPanelForTheMenu) {
  session->Boot();
  ASSERT_EQ(Run("wait 12\npress SelectMode 0\nwait 0.5\npress SelectScene 2\nwait 8\nexpect race racing\n").status, 0)
      << err.str();
  engine::Engine& e = session->engine();
  const app::KeyBinding& esc = app::BindingOf(app::BoundKey::Back);
  EXPECT_EQ(app::KeyTarget(e, esc), e.Find("PauseGame"));
  ASSERT_EQ(Run("press PauseGame\nframes 1\n").status, 0) << err.str();
  EXPECT_EQ(app::KeyTarget(e, esc), e.Find("ResumeGame"));
  ASSERT_EQ(Run("press ResumeGame\nframes 1\nkill player\nwait 3\n").status, 0) << err.str();
  engine::GameObject* gameOver = e.FindPath("HUDCanvas/gameOverPanel");
  ASSERT_NE(gameOver, nullptr);
  ASSERT_TRUE(gameOver->activeInHierarchy());
  EXPECT_EQ(app::KeyTarget(e, esc), e.FindPath("HUDCanvas/gameOverPanel/Panel/GoToMenu"));
}

}  // namespace
