#include "app/script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "content/default_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/widgets.h"

namespace {

using app::Command;
using app::ParseCommand;
using app::ScriptError;

TEST(ScriptParse, CommandsTable) {
  struct Case {
    const char* line;
    const char* verb;
    const char* path;
    const char* value;
    double number;
  } cases[] = {
      {"wait 1.75", "wait", "", "", 1.75},
      {"frames 3", "frames", "", "", 3},
      {"press SelectScene 2", "press", "SelectScene 2", "", 0},
      {"  press   BuyCar  ", "press", "BuyCar", "", 0},
      {"expect text garage/currency = BUY FOR\\n25000", "expect text", "garage/currency", "BUY FOR\n25000", 0},
      {"expect text msgPopUpText = a = b", "expect text", "msgPopUpText", "a = b", 0},
      {"expect text priceLabel =", "expect text", "priceLabel", "", 0},
      {"expect pref int Currency = -5", "expect pref int", "Currency", "", -5},
      {"expect pref string force_update = 0", "expect pref string", "force_update", "0", 0},
      {"expect log firebase callback called!!!!", "expect log", "", "firebase callback called!!!!", 0},
      {"expect scene 1", "expect scene", "", "", 1},
      {"expect inactive popupCanvas", "expect inactive", "popupCanvas", "", 0},
      {"tree", "tree", "", "", 0},
      {"quit\r", "quit", "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Command cmd = ParseCommand(c.line, 7, "t.nls");
    EXPECT_EQ(cmd.verb, c.verb);
    EXPECT_EQ(cmd.path, c.path);
    EXPECT_EQ(cmd.value, c.value);
    EXPECT_EQ(cmd.number, c.number);
    EXPECT_EQ(cmd.line, 7);
  }
  Command push = ParseCommand("push m-1 a=1 b=two", 1, "t");
  EXPECT_EQ(push.words, (std::vector<std::string>{"m-1", "a=1", "b=two"}));
}

TEST(ScriptParse, ErrorsNameTheLineAndTheFault) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"jump 3", "s.nls:4: unknown command \"jump\""},
      {"wait", "s.nls:4: wait needs SECONDS"},
      {"wait soon", "s.nls:4: wait SECONDS must be a number, got \"soon\""},
      {"wait -1", "s.nls:4: wait cannot go back in time"},
      {"frames 1.5", "s.nls:4: frames needs a whole number"},
      {"frames 1e300", "s.nls:4: frames N must be between 0 and 9007199254740992"},
      {"expect scene 1.5", "s.nls:4: INDEX must be a whole number"},
      {"expect scene -1", "s.nls:4: INDEX must be between 0 and 2147483647"},
      {"expect pref int Currency = 3000000000", "s.nls:4: N must be between -2147483648 and 2147483647"},
      {"press", "s.nls:4: press needs PATH"},
      {"expect text currency 5000", "s.nls:4: expected \"PATH = VALUE\""},
      {"expect pref bool X = 1", "s.nls:4: expect pref needs int or string, got \"bool\""},
      {"expect pref int Currency = lots", "s.nls:4: N must be a number, got \"lots\""},
      {"expect colour x", "s.nls:4: unknown expectation \"colour\" (text, active, inactive, scene, pref, log)"},
      {"expect text a = trailing\\", "s.nls:4: a lone \\ at the end of the value"},
      {"ads tertiary reward", "s.nls:4: ads needs primary or secondary, got \"tertiary\""},
      {"push m1 novalue", "s.nls:4: push data must be key=value, got \"novalue\""},
      {"scene 2", "s.nls:4: scene takes no arguments"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      ParseCommand(c.line, 4, "s.nls");
      ADD_FAILURE() << "parsed";
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(ScriptParse, WholeScriptSkipsCommentsAndFailsBeforeRunning) {
  auto commands = app::ParseScript("# a comment\n\nwait 1\n  # indented comment\nquit\n", "x");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[1].line, 5);
  EXPECT_THROW(app::ParseScript("wait 1\nbogus\n", "x"), ScriptError);
}

// A session without the build: objects made by the test, real host and runner.
class ScriptRunTest : public ::testing::Test {
 protected:
  ScriptRunTest() : dir(std::filesystem::temp_directory_path() / ("nightlane-script-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    engine::Settings s = content::DefaultSettings();
    s.Set("dataDir", dir.string());
    session = std::make_unique<app::GameSession>(std::move(s));
    host = std::make_unique<app::HeadlessHost>(*session, false);
  }
  ~ScriptRunTest() override {
    session.reset();
    std::filesystem::remove_all(dir);
  }
  app::RunResult Run(const std::string& text) {
    app::ScriptRunner runner(*session, *host, out, err, "t.nls");
    return runner.Run(app::ParseScript(text, "t.nls"));
  }
  std::filesystem::path dir;
  std::unique_ptr<app::GameSession> session;
  std::unique_ptr<app::HeadlessHost> host;
  std::ostringstream out, err;
};

TEST_F(ScriptRunTest, PressChecksTextAndFailsOnInactiveButtons) {
  engine::Engine& e = session->engine();
  auto& label = e.CreateObject("label").AddComponent<ui::Text>();
  label.text = "0";
  engine::GameObject& buttonObject = e.CreateObject("Add 1");
  auto& button = buttonObject.AddComponent<ui::Button>();
  int presses = 0;
  button.onClick.AddSceneListener(ui::UnityAction::From([&] { label.text = std::to_string(++presses); }));

  EXPECT_EQ(Run("press Add 1\npress Add 1\nexpect text label = 2\nquit\n").status, 0) << err.str();
  EXPECT_EQ(Run("expect text label = 3\n").status, 1);
  EXPECT_NE(err.str().find("t.nls:1: expect text label: expected \"3\", got \"2\""), std::string::npos) << err.str();

  button.interactable = false;
  EXPECT_EQ(Run("press Add 1\n").status, 2);
  EXPECT_NE(err.str().find("button \"Add 1\" is not interactable"), std::string::npos);
  buttonObject.SetActive(false);
  EXPECT_EQ(Run("press Add 1\n").status, 2);
  EXPECT_NE(err.str().find("button \"Add 1\" is not active"), std::string::npos);
  EXPECT_EQ(presses, 2);
}

// Counts the pointer events it gets.
class PointerCounter : public engine::Behaviour<PointerCounter>, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
 public:
  bool WantsUpdate() const override { return false; }
  void OnPointerDown(const ui::PointerEventData&) override { ++downs; }
  void OnPointerUp(const ui::PointerEventData&) override { ++ups; }
  int downs = 0;
  int ups = 0;
};

TEST_F(ScriptRunTest, PrintsTextsTreesAndTheSceneAndSendsPointerEvents) {
  engine::Engine& e = session->engine();
  engine::GameObject& panel = e.CreateObject("panel");
  e.CreateObject("title", &panel.transform()).AddComponent<ui::Text>().text = "Two\nlines";
  e.CreateObject("hidden", &panel.transform()).SetActive(false);
  auto& pedal = e.CreateObject("pedal").AddComponent<PointerCounter>();

  EXPECT_EQ(Run("text panel/title\ntext panel\ntree panel\nscene\ndown pedal\nup pedal\nup pedal\n").status, 0) << err.str();
  EXPECT_EQ(out.str(), "Two\\nlines\nTwo\\nlines\npanel\n  title \"Two\\nlines\"\n  hidden (inactive)\n" +
                           std::to_string(e.scenes().activeSceneIndex()) + " " + e.scenes().activeSceneName() + "\n");
  EXPECT_EQ(pedal.downs, 1);
  EXPECT_EQ(pedal.ups, 2);

  EXPECT_EQ(Run("down panel\n").status, 2);
  EXPECT_NE(err.str().find("t.nls:1: \"panel\" takes no pointer down"), std::string::npos) << err.str();
  EXPECT_EQ(Run("text panel/hidden\n").status, 2);
  EXPECT_NE(err.str().find("t.nls:1: \"panel/hidden\" shows no text"), std::string::npos) << err.str();
}

TEST_F(ScriptRunTest, FastForwardWaitsForBackgroundWorkInRealTime) {
  engine::Engine& e = session->engine();
  std::atomic<bool> done{false};
  e.tasks().Submit([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    done = true;
  });
  double start = e.time().time;
  while (!done) host->Step();
  EXPECT_GE(e.time().time - start, 0.2 - app::HeadlessHost::kStep);

  // Without background work game time is not paced: ten seconds of it pass before ten real ones.
  auto real = std::chrono::steady_clock::now();
  host->Advance(10);
  EXPECT_LT(std::chrono::steady_clock::now() - real, std::chrono::seconds(10));
  EXPECT_NEAR(e.time().time - start, 10.2, 0.1);
}

// A paced step that ends early because the work finished still hands the continuation to the
// frame right after it, the frame a full step's sleep would have given it.
TEST_F(ScriptRunTest, WorkFinishingWithinAPacedStepContinuesInTheNextFrame) {
  engine::Engine& e = session->engine();
  std::vector<std::uint64_t> continuedAt;
  const std::uint64_t frameBefore = e.time().frameCount;
  e.tasks().Submit([&] { e.mainThread().Post([&] { continuedAt.push_back(e.time().frameCount); }); });
  host->Step();
  ASSERT_EQ(continuedAt.size(), 1u);
  EXPECT_EQ(continuedAt[0], frameBefore + 1);
  EXPECT_FALSE(e.BackgroundBusy());
}

TEST_F(ScriptRunTest, WaitLongerThanAnyStepCountEndsWhenTheGameQuits) {
  session->engine().app().Quit();
  host->Advance(1e300);
  EXPECT_EQ(session->engine().time().frameCount, 0);
}

}  // namespace
