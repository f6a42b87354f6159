// The console's pointer: `pointer X Y` moves the engine's pointer and pointer events are delivered
// where it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "app/script.h"
#include "content/default_settings.h"
#include "support/session_fixtures.h"
#include "platform/ui/pointer_events.h"

namespace {

// Both numbers are checked while parsing, with no session needed. nan is refused as not being a
// number, while 1e9 is a number that lies beyond the limit of 1000000.
TEST(PointerScriptParse, TakesTwoNumbersWithinReach) {
  app::Command c = app::ParseCommand("pointer 960.5 -20", 3, "p.nls");
  EXPECT_EQ(c.verb, "pointer");
  EXPECT_EQ(c.number, 960.5);
  EXPECT_EQ(c.number2, -20);

  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"pointer", "p.nls:2: pointer needs X Y"},
      {"pointer 10", "p.nls:2: pointer needs X Y"},
      {"pointer 1 2 3", "p.nls:2: pointer needs X Y"},
      {"pointer left 2", "p.nls:2: pointer X must be a number, got \"left\""},
      {"pointer 1 nan", "p.nls:2: pointer Y must be a number, got \"nan\""},
      {"pointer 1e9 0", "p.nls:2: pointer X and Y must be between -1000000 and 1000000"},
      {"pointer 0 -2e6", "p.nls:2: pointer X and Y must be between -1000000 and 1000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      app::ParseCommand(c.line, 2, "p.nls");
      // Reached only when nothing was thrown; without it a bad line that parses would go
      // unnoticed.
      ADD_FAILURE() << "parsed";
    } catch (const app::ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Remembers where the pointer events it got happened.
class PointerProbe : public engine::Behaviour<PointerProbe>, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
 public:
  // The position is taken from the event and not from the engine, so the test sees what a handler
  // is given.
  void OnPointerDown(const ui::PointerEventData& data) override { down = data.position; }
  void OnPointerUp(const ui::PointerEventData& data) override { up = data.position; }
  engine::Vector2 down, up;
};

class PointerScriptTest : public test_support::ScriptSessionTest {
 protected:
  PointerScriptTest() : ScriptSessionTest("pointer", "p.nls") {}
};

TEST_F(PointerScriptTest, PointerMovesThePointerAndEventsHappenWhereItIs) {
  engine::Engine& e = session->engine();
  auto& probe = e.CreateObject("dragArea").AddComponent<PointerProbe>();
  // The pointer moves between down and up, so each event must carry the position current at its
  // own time: 100, 200 for the first and 300.5, -4 for the second. A position remembered from the
  // press would fail the second check.
  ASSERT_EQ(Run("pointer 100 200\ndown dragArea\npointer 300.5 -4\nup dragArea\n").status, 0) << err.str();
  EXPECT_EQ(probe.down, (engine::Vector2{100, 200}));
  // 300.5 has an exact binary form, so nothing is lost when the parsed number becomes a float.
  EXPECT_EQ(probe.up, (engine::Vector2{300.5f, -4}));
  EXPECT_EQ(e.app().pointerPosition, (engine::Vector2{300.5f, -4}));
}

}  // namespace
