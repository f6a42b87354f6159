/*
 * Checks the console's script language in two layers. The parse tests turn lines into a Command or
 * into a ScriptError whose text is compared, with no session involved, and the table test ties
 * parser and help text to the same rows. The run tests build small scenes, feed script text to Run
 * and read its status: 0 when all went well, 1 when an expect did not hold, 2 when a command could
 * not be carried out. The fixture's out stream keeps growing from one Run to the next, so a test
 * either expects the sum or empties it first.
 */
#include "app/script.h"

#include <gtest/gtest.h>

#include "platform/racing/race_handler.h"
#include "platform/cams/camera_brain.h"
#include "platform/engine/renderer.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "content/default_settings.h"
#include "support/session_fixtures.h"
#include "platform/services/sandbox_ads.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/widgets.h"

namespace {

using app::Command;
using app::ParseCommand;
using app::ScriptError;

// A verb can be several words, as in "expect pref int"; the rest of the line is split into path,
// value and number, and a field the command does not use must stay empty or 0. The value starts
// after the first " = ", so "msgPopUpText = a = b" gives the value "a = b". Spaces around the
// words and a CR at the end of the line are dropped.
TEST(ScriptParse, CommandsTable) {
  struct Case {
    const char* line;
    const char* verb;
    const char* path;
    // Holds the text after escapes are resolved: a backslash and an n in the script become a real
    // line break here.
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
  // The words of push are kept in order and whole, key=value included.
  EXPECT_EQ(push.words, (std::vector<std::string>{"m-1", "a=1", "b=two"}));
}

// Messages are compared in full, with script name and line number, so changing a wording in the
// parser means changing its row here.
TEST(ScriptParse, ErrorsNameTheLineAndTheFault) {
  struct Case {
    const char* line;
    // Numbers are held as doubles, which explains two rows: 1.5 fails as not whole, while 1e300 is
    // whole and fails the range instead. The upper bound 9007199254740992 is 2^53, up to which a
    // double can represent every whole number. The nan, inf and 0x10 rows matter because C's
    // strtod would accept them.
    const char* message;
  } cases[] = {
      {"jump 3", "s.nls:4: unknown command \"jump\" (help lists the commands)"},
      {"wait", "s.nls:4: wait needs SECONDS"},
      {"wait soon", "s.nls:4: wait SECONDS must be a number, got \"soon\""},
      {"wait -1", "s.nls:4: wait cannot go back in time"},
      {"frames 1.5", "s.nls:4: frames N must be a whole number"},
      {"frames 1e300", "s.nls:4: frames N must be between 0 and 9007199254740992"},
      {"expect scene 1.5", "s.nls:4: INDEX must be a whole number"},
      {"expect scene -1", "s.nls:4: INDEX must be between 0 and 2147483647"},
      {"expect pref int Currency = 3000000000", "s.nls:4: N must be between -2147483648 and 2147483647"},
      {"press", "s.nls:4: press needs BUTTON (buttons lists what can be pressed now)"},
      {"expect text currency 5000", "s.nls:4: expect text needs PATH = VALUE"},
      {"expect pref bool X = 1", "s.nls:4: expect pref takes int or string, not \"bool\""},
      {"expect pref int Currency = lots", "s.nls:4: N must be a number, got \"lots\""},
      {"expect colour x", "s.nls:4: expect takes text, active, inactive, scene, pref, log, position, camera, emission, color, mesh, post, visible, race, score, playing or silent, not \"colour\""},
      {"expect", "s.nls:4: expect needs text, active, inactive, scene, pref, log, position, camera, emission, color, mesh, post, visible, race, score, playing or silent"},
      {"expect race flying", "s.nls:4: expect race takes waiting, racing, paused, crashed or game over, not \"flying\""},
      {"expect score about 5", "s.nls:4: expect score: OP must be <, <=, =, >= or >, got \"about\""},
      {"expect score > lots", "s.nls:4: expect score: NUMBER must be a number, got \"lots\""},
      {"expect score > 5 points", "s.nls:4: expect score takes OP NUMBER only, not \"points\""},
      {"score 5", "s.nls:4: score takes no arguments"},
      {"expect text a = trailing\\", "s.nls:4: a lone \\ at the end of the value"},
      {"expect text a = \\q", "s.nls:4: unknown escape \"\\\\q\""},
      {"push m1 novalue", "s.nls:4: push data must be key=value, got \"novalue\""},
      {"scene 2", "s.nls:4: scene takes no arguments"},
      {"help jump", "s.nls:4: no command \"jump\" (help lists the commands)"},
      {"setting colour", "s.nls:4: no setting \"colour\" (setting lists them)"},
      {"position", "s.nls:4: position needs PATH"},
      {"expect position car z >", "s.nls:4: expect position needs PATH [local] AXIS OP NUMBER, e.g. expect position car z > 200"},
      {"expect position car w > 200", "s.nls:4: expect position: AXIS must be x, y or z, got \"w\""},
      {"expect position car z => 200", "s.nls:4: expect position: OP must be <, <=, =, >= or >, got \"=>\""},
      {"expect position car z > far", "s.nls:4: expect position: NUMBER must be a number, got \"far\""},
      {"expect camera", "s.nls:4: expect camera needs NAME"},
      {"camera tps", "s.nls:4: camera takes no arguments"},
      {"expect emission lamp = 1 0 0", "s.nls:4: expect emission needs four numbers R G B A"},
      {"expect emission lamp 1 0 0 1", "s.nls:4: expect emission needs PATH = R G B A"},
      {"expect visible car", "s.nls:4: expect visible needs PATH OP FRACTION"},
      {"expect visible car about 0.1", "s.nls:4: expect visible: OP must be <, <=, =, >= or >, got \"about\""},
      {"expect visible car > most", "s.nls:4: expect visible: NUMBER must be a number, got \"most\""},
      {"expect visible car > 5", "s.nls:4: expect visible: FRACTION must be within 0 and 1"},
      {"visible", "s.nls:4: visible needs PATH"},
      {"kill", "s.nls:4: kill needs player"},
      {"kill traffic", "s.nls:4: kill takes player, not \"traffic\""},
      // A number followed by anything is not that number: a unit, a typo, a second word.
      {"wait 1.5s", "s.nls:4: wait SECONDS must be a number, got \"1.5s\""},
      {"wait 0x10", "s.nls:4: wait SECONDS must be a number, got \"0x10\""},
      {"wait 2 3", "s.nls:4: wait SECONDS must be a number, got \"2 3\""},
      {"wait nan", "s.nls:4: wait SECONDS must be a number, got \"nan\""},
      {"wait inf", "s.nls:4: wait SECONDS must be a number, got \"inf\""},
      {"frames 10x", "s.nls:4: frames N must be a number, got \"10x\""},
      {"expect score > 5x", "s.nls:4: expect score: NUMBER must be a number, got \"5x\""},
      {"expect scene 1x", "s.nls:4: INDEX must be a number, got \"1x\""},
      {"expect pref int Currency = 5000coins", "s.nls:4: N must be a number, got \"5000coins\""},
      {"pointer 10 20px", "s.nls:4: pointer Y must be a number, got \"20px\""},
      {"expect position car z > 200m", "s.nls:4: expect position: NUMBER must be a number, got \"200m\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      ParseCommand(c.line, 4, "s.nls");
      // Reached only if nothing was thrown: accepting a faulty line is the failure.
      ADD_FAILURE() << "parsed";
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// The sandbox services' words are read when the script is parsed, into the typed call they make.
TEST(ScriptParse, StoreAndAdsWordsBecomeTypedOutcomesOrFailTheLine) {
  using services::InitializationFailureReason;
  using services::PurchaseFailureReason;
  using services::ShowResult;
  // The outcome's type says which service call is meant and its value which result. std::monostate
  // serves a verb that needs nothing more, such as store approve. "ads primary none" is not that
  // case: it is a PrimaryAdFill that holds no result.
  struct Case {
    const char* line;
    app::ServiceOutcome outcome;
  } parsed[] = {
      {"store approve", std::monostate{}},
      {"store fail PaymentDeclined", PurchaseFailureReason::PaymentDeclined},
      {"store fail Unknown", PurchaseFailureReason::Unknown},
      {"store init-fail AppNotKnown", InitializationFailureReason::AppNotKnown},
      {"ads primary finished", app::PrimaryAdFill{ShowResult::Finished}},
      {"ads primary skipped", app::PrimaryAdFill{ShowResult::Skipped}},
      {"ads primary failed", app::PrimaryAdFill{ShowResult::Failed}},
      {"ads primary none", app::PrimaryAdFill{std::nullopt}},
      {"ads secondary loaded", app::SecondaryAdOutcome::Loaded},
      {"ads secondary empty", app::SecondaryAdOutcome::Empty},
      {"ads secondary reward", app::SecondaryAdOutcome::Reward},
  };
  for (const auto& c : parsed) {
    SCOPED_TRACE(c.line);
    // The two failure enums are separate types, so a purchase failure cannot pass for an
    // initialization failure that happens to have the same number.
    EXPECT_EQ(ParseCommand(c.line, 1, "t").outcome, c.outcome);
  }

  // Each command has its own list of words: UserCancelled is right for store fail but not for
  // store init-fail. Case counts too, so Finished is refused where finished is taken.
  struct Refused {
    const char* line;
    // Without the "t:9: " that the check below puts in front.
    const char* message;
  } refused[] = {
      {"store", "store needs approve, cancel, fail or init-fail"},
      {"store refund", "store takes approve, cancel, fail or init-fail, not \"refund\""},
      {"store approve now", "store approve takes no arguments"},
      {"store fail", "store fail needs PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable, "
                     "SignatureInvalid, UserCancelled, PaymentDeclined, DuplicateTransaction or Unknown"},
      {"store fail Sunspots", "store fail takes PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable, "
                              "SignatureInvalid, UserCancelled, PaymentDeclined, DuplicateTransaction or Unknown, not "
                              "\"Sunspots\""},
      {"store init-fail UserCancelled",
       "store init-fail takes PurchasingUnavailable, NoProductsAvailable or AppNotKnown, not \"UserCancelled\""},
      {"ads tertiary reward", "ads takes primary or secondary, not \"tertiary\""},
      {"ads primary Finished", "ads primary takes finished, skipped, failed or none, not \"Finished\""},
      {"ads primary finished twice", "ads primary takes finished, skipped, failed or none, not \"finished twice\""},
      {"ads secondary", "ads secondary needs loaded, empty or reward"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.line);
    try {
      ParseCommand(c.line, 9, "t");
      ADD_FAILURE() << "parsed";
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("t:9: ") + c.message);
    }
  }
  // A whole script with a bad outcome fails before any line runs.
  EXPECT_THROW(app::ParseScript("wait 1\nads primary great\n", "x"), ScriptError);
}

// Whatever a line holds, an error quotes a bounded, printable piece of it.
TEST(ScriptParse, ErrorsQuoteABoundedPrintablePieceOfTheLine) {
  // 10 * 1024 * 1024 = 10485760 bytes, the count the message has to give although it quotes only
  // the beginning.
  std::string huge(10 * 1024 * 1024, 'x');
  try {
    ParseCommand(huge, 2, "big.nls");
    ADD_FAILURE() << "parsed";
  } catch (const ScriptError& e) {
    std::string m = e.what();
    // The extra 100 bytes leave room for the script name, the line number, the words around the
    // quote and the byte count.
    EXPECT_LT(m.size(), app::kQuoteLimit + 100) << m.substr(0, 400);
    EXPECT_EQ(m.rfind("big.nls:2: unknown command \"" + std::string(app::kQuoteLimit, 'x') + "\"... (10485760 bytes)", 0), 0u)
        << m.substr(0, 400);
  }
  try {
    // The length 9 is passed because the text holds a NUL, at which a plain literal would end. The
    // tab at the end is white space and is trimmed, so it is not in the quoted text below.
    ParseCommand(std::string("fl\0y\x1b[A\x7f\t", 9), 3, "c");
    ADD_FAILURE() << "parsed";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), "c:3: unknown command \"fl\\0y\\x1b[A\\x7f\" (help lists the commands)");
  }

  struct Case {
    std::string text;
    // The byte count is that of the whole text: kQuoteLimit - 1 letters, two bytes for the é and
    // one for the z. The 202 in the last row therefore holds only for a kQuoteLimit of 200 and has
    // to change with it.
    std::string quoted;
  } quotes[] = {
      {"", "\"\""},
      {"a \"b\" \\ c", "\"a \\\"b\\\" \\\\ c\""},
      {"\n\r\t", "\"\\n\\r\\t\""},
      // Cut at a character boundary: the two-byte "é" straddling the limit is left out whole.
      {std::string(app::kQuoteLimit - 1, 'a') + "\xc3\xa9z", "\"" + std::string(app::kQuoteLimit - 1, 'a') + "\"... (202 bytes)"},
  };
  for (const auto& q : quotes) EXPECT_EQ(app::Quote(q.text), q.quoted);
}

// The table is the one source: every row's example parses to that row, and help shows every row.
TEST(ScriptCommandTable, EveryRowParsesItsExampleAndAppearsInHelp) {
  std::string help = app::HelpText();
  std::set<std::string> verbs;
  for (const app::CommandSpec& row : app::CommandTable()) {
    SCOPED_TRACE(row.verb);
    // insert reports false in second when the verb is already in the set.
    EXPECT_TRUE(verbs.insert(row.verb).second) << "two rows share a verb";
    EXPECT_FALSE(row.summary.empty());
    ASSERT_NE(row.run, nullptr);
    // Both sides are bools, so this demands that a row has either both a form and a parse function
    // or neither.
    EXPECT_EQ(row.parse == nullptr, row.form.empty()) << "a form is read by a parse function, and only then";
    // Likewise an equivalence: a row lists choices exactly when its completion is by choice.
    EXPECT_EQ(row.completes == app::Completes::Choice, !row.choices.empty());
    Command example = ParseCommand(row.example, 1, "help");
    // Compares addresses: the command has to point at this very row, so the table must keep its
    // rows in one place and not be built anew on each call.
    EXPECT_EQ(example.row, &row);
    EXPECT_EQ(example.verb, row.verb);

    // A verb without a form stands alone; otherwise usage is the verb, a space and the form.
    std::string usage = row.form.empty() ? row.verb : row.verb + " " + row.form;
    // The leading spaces and the one after it keep a short usage from being found inside a longer
    // one.
    EXPECT_NE(help.find("  " + usage + " "), std::string::npos) << help;
    EXPECT_NE(help.find(row.summary + "  e.g. " + row.example + "\n"), std::string::npos) << help;
    std::optional<std::string> full = app::HelpText(row.verb);
    // ASSERT and not EXPECT, as the lines after it dereference the optional.
    ASSERT_TRUE(full);
    EXPECT_EQ(full->rfind(usage + "\n", 0), 0u) << *full;
    EXPECT_NE(full->find("example: " + row.example), std::string::npos) << *full;
    for (const std::string& choice : row.choices) EXPECT_NE(full->find(choice), std::string::npos) << *full;
  }
  // A group word shows every command of the group.
  std::optional<std::string> expect = app::HelpText("expect");
  ASSERT_TRUE(expect);
  EXPECT_NE(expect->find("expect text PATH = VALUE\n"), std::string::npos);
  EXPECT_NE(expect->find("expect log TEXT\n"), std::string::npos);
  // A group word has to be given whole. Part of one, or nothing, yields no help text instead of a
  // guess.
  EXPECT_FALSE(app::HelpText("expec"));
  EXPECT_FALSE(app::HelpText(""));
}

// A path may contain spaces, so these lines are read from their end: the last words are the axis,
// the comparison and the number, an optional "local" stands before them, and what is left is the
// path.
TEST(ScriptParse, HighwayCommandsKeepPathsWithSpacesAndTheirArguments) {
  Command a = ParseCommand("expect position All Roads/RoadA (Clone) local z >= -2.5", 1, "t");
  EXPECT_EQ(a.verb, "expect position");
  EXPECT_EQ(a.path, "All Roads/RoadA (Clone)");
  // The number is not among the words, as it has a field of its own.
  EXPECT_EQ(a.words, (std::vector<std::string>{"local", "z", ">="}));
  EXPECT_EQ(a.number, -2.5);
  Command b = ParseCommand("expect position StreetHatch (Clone) x < 13.5", 1, "t");
  EXPECT_EQ(b.path, "StreetHatch (Clone)");
  // Filled in although the line does not say it, so the axis is at index 1 with or without
  // "local".
  EXPECT_EQ(b.words[0], "world");
  EXPECT_EQ(ParseCommand("expect camera orbitCamera", 1, "t").value, "orbitCamera");
  Command e = ParseCommand("expect emission tailLightMesh = 5 0 0 5", 1, "t");
  EXPECT_EQ(e.path, "tailLightMesh");
  // Four numbers do not fit the single number field, so they stay in words as text.
  EXPECT_EQ(e.words, (std::vector<std::string>{"5", "0", "0", "5"}));
  // "player" is part of the verb here and not an argument.
  EXPECT_EQ(ParseCommand("kill player", 1, "t").verb, "kill player");
  Command v = ParseCommand("expect visible StreetHatch (Clone) >= 0.05", 1, "t");
  EXPECT_EQ(v.path, "StreetHatch (Clone)") << "a path with spaces: the comparison is the last two words";
  EXPECT_EQ(v.words, (std::vector<std::string>{">="}));
  EXPECT_EQ(v.number, 0.05);
}

TEST(ScriptParse, WholeScriptSkipsCommentsAndFailsBeforeRunning) {
  auto commands = app::ParseScript("# a comment\n\nwait 1\n  # indented comment\nquit\n", "x");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[1].line, 5);
  // The first line is good, but the throw means no commands come back, so not even that one can be
  // run.
  EXPECT_THROW(app::ParseScript("wait 1\nbogus\n", "x"), ScriptError);
}

// A session without the build: objects made by the test, real host and runner.
class ScriptRunTest : public test_support::ScriptSessionTest {
 protected:
  // The second argument is the script name that the messages below begin with.
  ScriptRunTest() : ScriptSessionTest("script", "t.nls") {}
};

TEST_F(ScriptRunTest, PressChecksTextAndFailsOnInactiveButtons) {
  engine::Engine& e = session->engine();
  auto& label = e.CreateObject("label").AddComponent<ui::Text>();
  label.text = "0";
  engine::GameObject& buttonObject = e.CreateObject("Add 1");
  auto& button = buttonObject.AddComponent<ui::Button>();
  int presses = 0;
  // The listener changes the label, so the script can see the presses through expect text, while
  // presses counts them for the test itself.
  button.onClick.AddSceneListener(ui::UnityAction::From([&] { label.text = std::to_string(++presses); }));

  // The button's name holds a space: everything after press is the name.
  EXPECT_EQ(Run("press Add 1\npress Add 1\nexpect text label = 2\nquit\n").status, 0) << err.str();
  // An expect that does not hold gives 1, while the presses below that cannot be made give 2.
  EXPECT_EQ(Run("expect text label = 3\n").status, 1);
  EXPECT_NE(err.str().find("t.nls:1: expect text label: expected \"3\", got \"2\""), std::string::npos) << err.str();

  button.SetEnabled(false);
  EXPECT_EQ(Run("press Add 1\n").status, 2);
  EXPECT_NE(err.str().find("button \"Add 1\" is not enabled"), std::string::npos) << err.str();
  // Turned back on so that the next message can come only from interactable.
  button.SetEnabled(true);
  button.interactable = false;
  EXPECT_EQ(Run("press Add 1\n").status, 2);
  EXPECT_NE(err.str().find("button \"Add 1\" is not interactable"), std::string::npos);
  // interactable is still false here, so this also shows that an inactive object is reported ahead
  // of a button that is not interactable.
  buttonObject.SetActive(false);
  EXPECT_EQ(Run("press Add 1\n").status, 2);
  EXPECT_NE(err.str().find("button \"Add 1\" is not active"), std::string::npos);
  // Still the two presses of the first script: none of the refused ones reached the listener.
  EXPECT_EQ(presses, 2);
}

TEST_F(ScriptRunTest, HighwayCommandsPrintAndExpectPositionsTheLiveCameraAndEmission) {
  engine::Engine& e = session->engine();
  engine::GameObject& parent = e.CreateObject("rig");
  // The rig stands at z = 100 and the car at 20 within it, so the car's world z is 120 and its
  // local z is 20. The script checks both, and also finds the car by its path under the rig.
  parent.transform().localPosition = {0, 0, 100};
  engine::GameObject& car = e.CreateObject("player car", &parent.transform());
  car.transform().localPosition = {1.5f, 0, 20};
  auto& lamp = e.CreateObject("lamp", &car.transform()).AddComponent<engine::Renderer>();
  // The material belongs to the lamp, a child of the car, and the script asks for it by the car's
  // name, so the emission is looked up below the named object too.
  lamp.MakeMaterial("tail").SetColor("_EmissionColor", {5, 0, 0, 5});
  e.CreateObject("Main Camera").AddComponent<cams::CameraBrain>();
  // chase is given priority 11 while cockpit keeps its default. The script runs a frame before it
  // asks, which gives the camera brain the chance to choose.
  e.CreateObject("chase").AddComponent<cams::VirtualCamera>().SetPriority(11);
  e.CreateObject("cockpit").AddComponent<cams::VirtualCamera>();

  EXPECT_EQ(Run("position player car\nexpect position player car z = 120\nexpect position player car local z < 21\n"
                "expect position rig/player car x >= 1.5\nframes 1\ncamera\nexpect camera chase\n"
                "expect emission player car = 5 0 0 5\n")
                .status,
            0)
      << err.str();
  // Only position and camera print; an expect that holds adds nothing to the output.
  EXPECT_EQ(out.str(), "1.5 0 120\nchase\n");
  // The car is at exactly 120, so the strict comparison has to fail.
  EXPECT_EQ(Run("expect position player car z > 120\n").status, 1);
  EXPECT_NE(err.str().find("t.nls:1: expect position player car z > 120: it is 120"), std::string::npos) << err.str();
  EXPECT_EQ(Run("expect camera cockpit\n").status, 1);
  EXPECT_NE(err.str().find("expect camera cockpit: the live camera is chase"), std::string::npos) << err.str();
  EXPECT_EQ(Run("expect emission lamp = 1 0 0 1\n").status, 1);
  EXPECT_NE(err.str().find("expect emission lamp: it is 5 0 0 5"), std::string::npos) << err.str();
  // A missing object is not a failed expectation: there was nothing to compare, hence 2 and not 1.
  EXPECT_EQ(Run("position nowhere\n").status, 2);
  EXPECT_EQ(Run("expect emission rig/nothing = 1 0 0 1\n").status, 2);
  EXPECT_EQ(Run("kill player\n").status, 2);
  EXPECT_NE(err.str().find("no player car to kill"), std::string::npos);
}

TEST_F(ScriptRunTest, RaceCommandsPrintAndExpectTheStateAndScoreAndNeedARace) {
  // Asked before a race handler exists, so the command itself cannot be carried out.
  EXPECT_EQ(Run("race\n").status, 2);
  EXPECT_NE(err.str().find("no race: the loaded scene has no race handler"), std::string::npos) << err.str();
  // With no race there is no score to be wrong, so this too is 2 and not 1.
  EXPECT_EQ(Run("expect score > 0\n").status, 2);

  engine::Engine& e = session->engine();
  e.CreateObject("RaceHandler").AddComponent<racing::RaceHandler>();  // no player: it waits
  EXPECT_EQ(Run("race\nscore\nexpect race waiting\nexpect score = 0\nexpect score < 1\n").status, 0) << err.str();
  // race puts the whole state on one line, and score adds the bare number on the next.
  EXPECT_EQ(out.str(), "waiting one-way score 0 speed 0 km/h distance 0.0 m lane 0 nitrous none\n0\n");
  // The state's name is two words, and both must be taken as one state.
  EXPECT_EQ(Run("expect race game over\n").status, 1);
  EXPECT_NE(err.str().find("t.nls:1: expect race game over: the race is waiting"), std::string::npos) << err.str();
  EXPECT_EQ(Run("expect score >= 10\n").status, 1);
  EXPECT_NE(err.str().find("t.nls:1: expect score >= 10: it is 0"), std::string::npos) << err.str();
}

// Counts the pointer events it gets.
class PointerCounter : public engine::Behaviour<PointerCounter>, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
 public:
  void OnPointerDown(const ui::PointerEventData&) override { ++downs; }
  void OnPointerUp(const ui::PointerEventData&) override { ++ups; }
  // Kept apart so that a release sent as a press, or the other way round, would show.
  int downs = 0;
  int ups = 0;
};

TEST_F(ScriptRunTest, PrintsTextsTreesAndTheSceneAndSendsPointerEvents) {
  engine::Engine& e = session->engine();
  engine::GameObject& panel = e.CreateObject("panel");
  // The line break in the text lets the output below show that text and tree escape it, keeping
  // one text to one line.
  e.CreateObject("title", &panel.transform()).AddComponent<ui::Text>().text = "Two\nlines";
  e.CreateObject("hidden", &panel.transform()).SetActive(false);
  auto& pedal = e.CreateObject("pedal").AddComponent<PointerCounter>();

  // "text panel" names an object without a text of its own and prints that of its child. The
  // second "up pedal" has no press before it and is still delivered.
  EXPECT_EQ(Run("text panel/title\ntext panel\ntree panel\nscene\ndown pedal\nup pedal\nup pedal\n").status, 0) << err.str();
  EXPECT_EQ(out.str(), "Two\\nlines\nTwo\\nlines\npanel\n  title \"Two\\nlines\"\n  hidden (inactive)\n" +
                           std::to_string(e.scenes().activeSceneIndex()) + " " + e.scenes().activeSceneName() + "\n");
  EXPECT_EQ(pedal.downs, 1);
  EXPECT_EQ(pedal.ups, 2);

  // The panel has no pointer handler, so the event has nowhere to go and the script says so
  // instead of dropping it.
  EXPECT_EQ(Run("down panel\n").status, 2);
  EXPECT_NE(err.str().find("t.nls:1: \"panel\" takes no pointer down"), std::string::npos) << err.str();
  EXPECT_EQ(Run("text panel/hidden\n").status, 2);
  EXPECT_NE(err.str().find("t.nls:1: \"panel/hidden\" shows no text"), std::string::npos) << err.str();
}

TEST_F(ScriptRunTest, FastForwardWaitsForBackgroundWorkInRealTime) {
  engine::Engine& e = session->engine();
  // Atomic because the pool's thread writes it while the loop below reads it.
  std::atomic<bool> done{false};
  e.tasks().Submit([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    done = true;
  });
  double start = e.time().time;
  while (!done) host->Step();
  // While the job sleeps for 0.2 s, game time has to move along with the clock. One step is
  // allowed for, since the job may begin or end partway through a step.
  EXPECT_GE(e.time().time - start, 0.2 - app::HeadlessHost::kStep);

  // Without background work game time is not paced: ten seconds of it pass before ten real ones.
  auto real = std::chrono::steady_clock::now();
  host->Advance(10);
  EXPECT_LT(std::chrono::steady_clock::now() - real, std::chrono::seconds(10));
  // About 0.2 s passed during the job and 10 s in Advance, which together make the 10.2.
  EXPECT_NEAR(e.time().time - start, 10.2, 0.1);
}

// A paced step that ends early because the work finished still hands the continuation to the
// frame right after it, the frame a full step's sleep would have given it.
// On a loaded machine the pool's thread may not even start within the step's 1/60 s: that step
// must then have waited its whole time, and the attempt says nothing of this case, so it is made
// again.
TEST_F(ScriptRunTest, WorkFinishingWithinAPacedStepContinuesInTheNextFrame) {
  engine::Engine& e = session->engine();
  for (int attempt = 1; attempt <= 50; ++attempt) {
    // A vector and not a single number, so that a continuation run twice would show as two
    // entries.
    std::vector<std::uint64_t> continuedAt;
    const std::uint64_t frameBefore = e.time().frameCount;
    // The job only posts back to the main thread. The vector is therefore touched by that thread
    // alone, and it needs no lock.
    e.tasks().Submit([&] { e.mainThread().Post([&] { continuedAt.push_back(e.time().frameCount); }); });
    const auto start = std::chrono::steady_clock::now();
    host->Step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Nothing came back during the step, so the work was late. That is accepted only if the step
    // used up its whole time; the 1e-6 allows for rounding.
    if (continuedAt.empty()) {
      ASSERT_GE(took.count(), app::HeadlessHost::kStep - 1e-6) << "the step ended before its time with the work unfinished";
      while (continuedAt.empty()) host->Step();  // the late work's continuation, before its frame goes
      continue;
    }
    ASSERT_EQ(continuedAt.size(), 1u);
    // The continuation ran inside the single Step above, in the frame that follows the wait, and
    // not one frame later.
    EXPECT_EQ(continuedAt[0], frameBefore + 1) << "attempt " << attempt;
    EXPECT_FALSE(e.BackgroundBusy());
    // One attempt in which the work finished in time settles the matter.
    return;
  }
  // Reached only when each of the 50 attempts was late, in which case the test has shown nothing
  // and must not pass.
  FAIL() << "in 50 attempts the work never finished within its paced step";
}

// A window that takes three steps' time to draw a frame.
class SlowDrawing : public app::StepHooks {
 public:
  void BeforeStep() override {}
  // Called for every step, with draw false for one whose picture is left out. Such a step is
  // counted but costs no time, which is how the host can catch up.
  void AfterStep(bool draw) override {
    ++steps;
    if (!draw) return;
    ++drawn;
    // At 60 steps a second a step lasts about 16.7 ms, so 50 ms is three of them.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  void Screenshot(const std::string&) override {}
  double VisibleFraction(const engine::GameObject&) override { return 0; }
  int steps = 0, drawn = 0;
};

// In real time the host leaves frames out rather than let the game fall behind the clock, never more
// than kMaxUndrawnSteps in a row; fast-forward (and so a benchmark) draws every step.
TEST_F(ScriptRunTest, InRealTimeAWindowTooSlowToDrawEveryFrameDrawsFewerAndTheGameKeepsTime) {
  // Thirty steps are half a second of game time, while drawing all of them would take 30 * 50 ms =
  // 1.5 s.
  constexpr int kSteps = 30;
  {
    // A host of its own on the fixture's session; true asks for real time. The block ends its life
    // before the second host is made.
    app::HeadlessHost realtime(*session, true);
    SlowDrawing window;
    realtime.SetHooks(&window);
    realtime.Frames(kSteps);
    // Leaving out a picture must not leave out the step: all 30 are run.
    EXPECT_EQ(window.steps, kSteps);
    EXPECT_LE(window.drawn, kSteps / 2) << "the steps after a drawn frame are late";
    // At least one step in every kMaxUndrawnSteps + 1 has to be drawn, however late the host is.
    // The integer division rounds down, which loosens the bound slightly.
    EXPECT_GE(window.drawn, kSteps / (app::HeadlessHost::kMaxUndrawnSteps + 1));
  }
  app::HeadlessHost fastForward(*session, false);
  SlowDrawing window;
  fastForward.SetHooks(&window);
  fastForward.Frames(kSteps);
  // Fast-forward has no clock to keep up with, so the slow window is simply waited for.
  EXPECT_EQ(window.drawn, kSteps);
}

TEST_F(ScriptRunTest, WaitLongerThanAnyStepCountEndsWhenTheGameQuits) {
  // Quit is asked for before the wait begins, so not a single frame may run.
  session->engine().app().Quit();
  // 1e300 seconds make more steps than an integer can hold, so the wait must not rely on such a
  // count, and it has to notice the quit.
  host->Advance(1e300);
  EXPECT_EQ(session->engine().time().frameCount, 0);
}

TEST_F(ScriptRunTest, ButtonsListsWhatCanBePressedNowByFullPath) {
  engine::Engine& e = session->engine();
  engine::GameObject& canvas = e.CreateObject("MenuCanvas");
  engine::GameObject& menu = e.CreateObject("homeMenu", &canvas.transform());
  engine::GameObject& play = e.CreateObject("EnableMenu shopMenu", &menu.transform());
  play.AddComponent<ui::Button>();
  e.CreateObject("Text", &play.transform()).AddComponent<ui::Text>().text = "SHOP";
  // Left out of the list because it is not interactable, though it is active.
  e.CreateObject("BuyCar", &menu.transform()).AddComponent<ui::Button>().interactable = false;
  engine::GameObject& hidden = e.CreateObject("shopMenu", &canvas.transform());
  e.CreateObject("BuyCoinPack1", &hidden.transform()).AddComponent<ui::Button>();
  // BuyCoinPack1 is active itself; it drops out because its parent is not.
  hidden.SetActive(false);

  EXPECT_EQ(Run("buttons\n").status, 0) << err.str();
  // One line for each button: its full path, two spaces and its label in quotes, taken from the
  // Text below it.
  EXPECT_EQ(out.str(), "MenuCanvas/homeMenu/EnableMenu shopMenu  \"SHOP\"\n");
  // The listed path presses the button.
  EXPECT_EQ(Run("press MenuCanvas/homeMenu/EnableMenu shopMenu\n").status, 0) << err.str();

  play.SetActive(false);
  // Empties the stream so that the next comparison sees only the second listing.
  out.str("");
  EXPECT_EQ(Run("buttons\n").status, 0);
  // An empty list says so in words, so it cannot be mistaken for a command that did nothing.
  EXPECT_EQ(out.str(), "(no button can be pressed now)\n");
}

// A touch control (pointer handlers, no Button) is listed with how it is held and its window key.
class HoldControl : public engine::Behaviour<HoldControl>, public ui::IPointerDownHandler {
 public:
  // Empty on purpose: having the handler is what makes the object a touch control, and no press is
  // sent to it here.
  void OnPointerDown(const ui::PointerEventData&) override {}
};

TEST_F(ScriptRunTest, ButtonsListsTouchControlsWithTheirWindowKeys) {
  engine::Engine& e = session->engine();
  engine::GameObject& hud = e.CreateObject("HUDCanvas");
  e.CreateObject("GAS", &hud.transform()).AddComponent<HoldControl>();
  engine::GameObject& pause = e.CreateObject("PauseGame", &hud.transform());
  pause.AddComponent<ui::Button>();
  // The markup is there to be removed: the list shows II alone.
  e.CreateObject("Text", &pause.transform()).AddComponent<ui::Text>().text = "<b>II</b>";

  EXPECT_EQ(Run("buttons\n").status, 0) << err.str();
  // GAS has no Text below it, so its line has no label in quotes; PauseGame has one but no note
  // about holding.
  EXPECT_EQ(out.str(), "HUDCanvas/GAS  (hold: down / up)  key up / W\nHUDCanvas/PauseGame  \"II\"  key Esc\n");
  // A touch control has no click to send, so press refuses it and names the two commands that work
  // instead.
  EXPECT_EQ(Run("press GAS\n").status, 2);
  EXPECT_NE(err.str().find("\"GAS\" is a touch control: hold it with down GAS, let go with up GAS"), std::string::npos)
      << err.str();
}

// press finds a button by path, name or label; what it cannot tell apart or find, it lists.
TEST_F(ScriptRunTest, PressFindsAButtonByNameOrLabelAndListsTheAmbiguousAndTheNearest) {
  engine::Engine& e = session->engine();
  engine::GameObject& menu = e.CreateObject("homeMenu");
  int garage = 0, shop = 0, backs = 0;
  // Makes a button under homeMenu with a label, and counts its presses in the caller's variable.
  // The count is captured by reference, so the variables have to outlive the presses.
  auto button = [&](const char* name, const char* label, int& count) -> engine::GameObject& {
    engine::GameObject& o = e.CreateObject(name, &menu.transform());
    o.AddComponent<ui::Button>().onClick.AddSceneListener(ui::UnityAction::From([&count] { ++count; }));
    e.CreateObject("Text", &o.transform()).AddComponent<ui::Text>().text = label;
    return o;
  };
  button("EnableMenu carSelectionMenu", "GARAGE", garage);
  button("EnableMenu shopMenu", "SHOP", shop);
  engine::GameObject& options = e.CreateObject("optionsMenu");
  e.CreateObject("Back", &options.transform()).AddComponent<ui::Button>().onClick.AddSceneListener(
      ui::UnityAction::From([&backs] { ++backs; }));
  // Only here to make the name Back ambiguous, so it has no listener. It is created after the one
  // in optionsMenu, yet the message lists it first: the order is not that of creation.
  e.CreateObject("Back", &menu.transform()).AddComponent<ui::Button>();

  // Four ways to name a button: by its label, by the label in another case, by its path, and by
  // its name in another case. Each button is pressed twice, hence the two counts of 2.
  EXPECT_EQ(Run("press GARAGE\npress garage\npress homeMenu/EnableMenu shopMenu\npress enablemenu shopmenu\n").status, 0)
      << err.str();
  EXPECT_EQ(garage, 2);
  EXPECT_EQ(shop, 2);

  // Lines that must not press anything. A first word shared by two names is ambiguous, a
  // misspelling or the start of a label brings a suggestion, and a word unlike them all brings
  // none. With a slash the text is taken as a path, so the message speaks of an object and not of
  // a button.
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"press Back", "t.nls:1: press \"Back\" is ambiguous: 2 buttons match: homeMenu/Back, optionsMenu/Back (press one by its path)"},
      {"press EnableMenu",
       "t.nls:1: press \"EnableMenu\" is ambiguous: 2 buttons match: homeMenu/EnableMenu carSelectionMenu, "
       "homeMenu/EnableMenu shopMenu (press one by its path)"},
      {"press GARAJ",
       "t.nls:1: no button \"GARAJ\"; nearest: \"GARAGE\" homeMenu/EnableMenu carSelectionMenu (buttons lists what can be "
       "pressed now)"},
      // The start of a label, as a player types it.
      {"press gar",
       "t.nls:1: no button \"gar\"; nearest: \"GARAGE\" homeMenu/EnableMenu carSelectionMenu (buttons lists what can be "
       "pressed now)"},
      {"press launch", "t.nls:1: no button \"launch\" (buttons lists what can be pressed now)"},
      {"press homeMenu/Nothing", "t.nls:1: no object \"homeMenu/Nothing\" (buttons lists what can be pressed now)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Emptied for each row, because the message is compared in full and not searched for.
    err.str("");
    EXPECT_EQ(Run(std::string(c.line) + "\n").status, 2);
    EXPECT_EQ(err.str(), std::string(c.message) + "\n");
  }
  // The path given in the message for Back does what the bare name could not.
  EXPECT_EQ(Run("press optionsMenu/Back\n").status, 0) << err.str();
  EXPECT_EQ(backs, 1);
}

// A pop-up that opens is announced once, title first, markup removed; it is announced again only
// after it closed or changed what it says.
TEST_F(ScriptRunTest, APopUpThatOpensIsAnnouncedInOneLine) {
  engine::Engine& e = session->engine();
  engine::GameObject& canvas = e.CreateObject("PopupCanvas");
  engine::GameObject& popup = e.CreateObject("popupMessage", &canvas.transform());
  // Created before the title, so that the title's leading place in the announcement cannot come
  // from the order of the children.
  auto& message = e.CreateObject("msgPopUpText", &popup.transform()).AddComponent<ui::Text>();
  e.CreateObject("TitleText", &popup.transform()).AddComponent<ui::Text>().text = "<b>Update available</b>";
  engine::GameObject& ok = e.CreateObject("backPopup", &popup.transform());
  ok.AddComponent<ui::Button>();
  // The button's label must not turn up in the announcement, which holds title and message only.
  e.CreateObject("Text", &ok.transform()).AddComponent<ui::Text>().text = "OK";
  message.text = "A new version\nis out";
  popup.SetActive(false);

  EXPECT_EQ(Run("frames 1\n").status, 0);
  // The pop-up exists but is closed, so there is nothing to announce yet.
  EXPECT_EQ(out.str(), "");
  popup.SetActive(true);
  // Two frames with the pop-up open give one announcement, so the host has to remember what it
  // last said.
  EXPECT_EQ(Run("frames 1\nframes 1\n").status, 0);
  EXPECT_EQ(out.str(), "pop-up: \"Update available\": \"A new version\\nis out\"\n");
  // The pop-up stays open and only its message changes, which is enough for a second announcement.
  message.text = "No internet connection";
  EXPECT_EQ(Run("frames 1\n").status, 0);
  // The stream was not emptied, so the first announcement is still in front.
  EXPECT_EQ(out.str(),
            "pop-up: \"Update available\": \"A new version\\nis out\"\npop-up: \"Update available\": \"No internet connection\"\n");
}

TEST_F(ScriptRunTest, StoreAndAdsCommandsMakeTheirTypedCallsAndSayWhenNothingWaits) {
  EXPECT_EQ(Run("ads primary skipped\n").status, 0) << err.str();
  // The setting is read back from the session, which shows that the parsed outcome reached the ads
  // service and did not end in the script runner.
  EXPECT_EQ(session->primaryAds().Fill(), services::ShowResult::Skipped);
  EXPECT_EQ(Run("ads primary none\n").status, 0) << err.str();
  // none takes the fill away again, leaving an empty optional where Skipped was.
  EXPECT_FALSE(session->primaryAds().Fill());

  struct Case {
    const char* line;
    // The message names the command but not its reason: "store fail" without PaymentDeclined.
    const char* message;
  } refused[] = {
      {"store approve\n", "t.nls:1: store approve: no purchase is waiting\n"},
      {"store cancel\n", "t.nls:1: store cancel: no purchase is waiting\n"},
      {"store fail PaymentDeclined\n", "t.nls:1: store fail: no purchase is waiting\n"},
      {"ads secondary reward\n", "t.nls:1: ads secondary reward: no video is showing\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.line);
    err.str("");
    EXPECT_EQ(Run(c.line).status, 2);
    EXPECT_EQ(err.str(), c.message);
  }
}

TEST_F(ScriptRunTest, RunErrorsQuoteABoundedPieceOfTheLine) {
  session->engine().CreateObject("label").AddComponent<ui::Text>().text = "shown";
  std::string huge(10 * 1024 * 1024, 'p');
  // Puts an unprintable byte right behind three p's, so early that it falls within the quoted
  // piece and has to appear there escaped, as ppp\x01.
  huge[3] = '\x01';
  // The long text stands in a different place in each line: as a button, an expected value, a
  // preference key, a log text and an object's path.
  for (const std::string& line : {"press " + huge, "expect text label = " + huge, "expect pref int " + huge + " = 1",
                                  "expect log " + huge, "expect active " + huge}) {
    SCOPED_TRACE(line.substr(0, 20));
    err.str("");
    // Only a non-zero status is asked for, as an expect that does not hold ends with 1 and a
    // command that cannot be carried out with 2.
    EXPECT_NE(Run(line + "\n").status, 0);
    // Twice the limit leaves room for one quoted piece of full length and the words around it.
    EXPECT_LT(err.str().size(), 2 * app::kQuoteLimit) << err.str().substr(0, 600);
    EXPECT_NE(err.str().find("ppp\\x01"), std::string::npos) << err.str().substr(0, 600);
  }
}

TEST_F(ScriptRunTest, SettingPrintsTheValuesInEffect) {
  EXPECT_EQ(Run("setting dataDir\nsetting\n").status, 0) << err.str();
  std::string printed = out.str();
  // The first command prints just this one setting, so it has to be the very start of the output;
  // the full list from the second follows it.
  EXPECT_EQ(printed.rfind("dataDir = \"" + dir.string() + "\"\n", 0), 0u) << printed;
  EXPECT_NE(printed.find("taskThreads "), std::string::npos) << printed;
}

TEST_F(ScriptRunTest, HelpPrintsTheTable) {
  EXPECT_EQ(Run("help\nhelp store fail\n").status, 0) << err.str();
  // Compared in full: the command prints the help text as it is, first the whole table and then
  // the single entry, and adds nothing of its own.
  EXPECT_EQ(out.str(), app::HelpText() + *app::HelpText("store fail"));
}

}  // namespace
