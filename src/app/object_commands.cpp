// The script commands that see and drive the scene's objects: buttons, the pointer, texts, the
// tree and the active scene (their rows are in script_commands.cpp).
#include "app/object_commands.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <sstream>

#include "app/controls.h"
#include "app/key_bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/widgets.h"

namespace app {
namespace {

// How printed texts and tree labels show special characters (one line per text).
std::string Escape(const std::string& s) {
  // Doubling the backslash keeps the output unambiguous: a real newline prints as one backslash
  // and n, while a backslash followed by n in the text prints as two backslashes and n. Every
  // other byte passes through unchanged.
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else if (c == '\0') out += "\\0";
    else out += c;
  }
  return out;
}

// The text an object shows: its own Text, else the first Text among its children.
ui::Text* TextOf(engine::GameObject& o) {
  if (auto* t = o.GetComponent<ui::Text>()) return t;
  return o.GetComponentInChildren<ui::Text>(true);
}

// Returns the text raw. RunText escapes it for printing, while RunExpectText compares it as it is,
// so escaping here would break the comparison.
std::string TextAt(ScriptContext& s, const std::string& path) {
  ui::Text* t = TextOf(s.Object(path));
  if (!t) throw CommandFailed(Quote(path) + " shows no text");
  return t->text;
}

// " [mesh Wheel_Sport, material Wheel_Sport_rim, _Color 0.75 0.76 0.8 1]": what a renderer draws.
void PrintRenderer(std::ostream& out, const engine::Renderer& r) {
  // Mesh and material are each optional: with neither, nothing is printed, not even the brackets,
  // and the comma appears only when both are there.
  const engine::Material* m = r.sharedMaterial();
  if (r.mesh.empty() && m == nullptr) return;
  out << " [";
  if (!r.mesh.empty()) out << "mesh " << r.mesh << (m ? ", " : "");
  if (m != nullptr) {
    out << "material " << m->name;
    if (m->HasProperty("_Color")) {
      const engine::Color c = m->GetColor("_Color");
      out << ", _Color " << c.r << ' ' << c.g << ' ' << c.b << ' ' << c.a;
    }
  }
  out << ']';
}

// Depth first, each parent before its children, two spaces a level: an object at depth 2 is
// indented by four. The "(inactive)" mark comes from activeSelf, whereas RunExpectActive asks
// activeInHierarchy, so the two can differ for the same object.
void PrintTree(std::ostream& out, engine::GameObject& o, int depth) {
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.name();
  if (!o.activeSelf()) out << " (inactive)";
  if (auto* t = o.GetComponent<ui::Text>()) out << " \"" << Escape(t->text) << "\"";
  if (auto* r = o.GetComponent<engine::Renderer>()) PrintRenderer(out, *r);
  out << '\n';
  for (engine::Transform* child : o.transform().children()) PrintTree(out, child->gameObject(), depth + 1);
}

// A pointer position is a float of the engine; far beyond any screen is a typo, not a place.
constexpr double kMaxPointer = 1e6;

}  // namespace

void ParsePath(const ArgumentReader& a, Command& c) { c.path = a.Need(); }
// The emptiness check is made here so that the message can point to the buttons command.
void ParseButton(const ArgumentReader& a, Command& c) {
  if (a.Rest().empty()) a.Fail("press needs BUTTON (buttons lists what can be pressed now)");
  c.path = a.Rest();
}
// An empty path is accepted: RunTree takes it to mean every root object.
void ParseOptionalPath(const ArgumentReader& a, Command& c) { c.path = a.Rest(); }

// The value is unescaped once, at parse time, so RunExpectText can compare it directly with the
// object's raw text.
void ParseExpectText(const ArgumentReader& a, Command& c) {
  auto [path, value] = a.Assignment(a.Need());
  if (path.empty()) a.Fail("expect text needs a PATH");
  c.path = path;
  c.value = a.Unescape(value);
}

void ParseExpectScene(const ArgumentReader& a, Command& c) {
  // The upper bound keeps RunExpectScene's cast back to int in range.
  c.number = a.Whole(a.Need(), "INDEX", 0, std::numeric_limits<int>::max());
}

void ParsePointerMove(const ArgumentReader& a, Command& c) {
  // Both coordinates arrive in one argument and are split on whitespace: "12 34" gives two words,
  // while "12" or "12 34 5" fails.
  std::istringstream in(a.Need());
  std::vector<std::string> xy;
  for (std::string w; in >> w;) xy.push_back(w);
  if (xy.size() != 2) a.Fail("pointer needs X Y");
  c.number = a.Number(xy[0], "pointer X");
  c.number2 = a.Number(xy[1], "pointer Y");
  for (double v : {c.number, c.number2})
    if (v < -kMaxPointer || v > kMaxPointer) a.Fail("pointer X and Y must be between -1000000 and 1000000");
}

void ParseTilt(const ArgumentReader& a, Command& c) {
  // The typed word is kept so the range error can quote it as it was entered.
  const std::string x = a.Need();
  c.number = a.Number(x, "tilt X");
  if (c.number < -1 || c.number > 1) a.Fail("tilt X must be between -1 (full left) and 1 (full right), got " + Quote(x));
}

void RunPress(ScriptContext& s, const Command& c) {
  engine::GameObject& o = FindButton(s.engine(), c.path);
  auto* button = o.GetComponent<ui::Button>();
  // This must come before the plain "is not a button" check: a touch control without a Button
  // would fail that one too, and the user would not learn about down and up.
  if (!button && TakesPointer(o))
    throw CommandFailed(Quote(c.path) + " is a touch control: hold it with down " + c.path + ", let go with up " + c.path);
  if (!button) throw CommandFailed(Quote(c.path) + " is not a button");
  // A null result means the button can be pressed; otherwise the returned words complete the
  // sentence of the error.
  if (const char* why = button->WhyNotPressable()) throw CommandFailed("button " + Quote(c.path) + " is " + why);
  if (std::string cover = CoveredBy(s.engine(), o); !cover.empty())
    throw CommandFailed("button " + Quote(c.path) + " is covered by " + Quote(cover));
  button->Press();
}

void RunPointer(ScriptContext& s, const Command& c) {
  engine::GameObject& o = s.Object(c.path);
  bool down = c.verb == "down";
  // A finger already on a control lifts whatever now covers it, so only a new touch is stopped.
  if (std::string cover = down ? CoveredBy(s.engine(), o) : ""; !cover.empty())
    throw CommandFailed(Quote(c.path) + " is covered by " + Quote(cover));
  // The event carries the position now held in app(), which RunMovePointer sets, so a pointer
  // command has to come before the down or up that should use it.
  const ui::PointerEventData at{s.engine().app().pointerPosition};
  int n = down ? ui::SendPointerDown(o, at) : ui::SendPointerUp(o, at);
  // A count of zero fails the command, so a script cannot go on as if the touch had arrived.
  if (n == 0) throw CommandFailed(Quote(c.path) + " takes no pointer " + c.verb);
}

// One control a line: path, "label", how a touch control is held, the window's key.
void RunButtons(ScriptContext& s, const Command&) {
  const std::vector<Control> controls = ControlsNow(s.engine());
  for (const Control& c : controls) {
    s.out << c.path;
    if (!c.label.empty()) s.out << "  \"" << Escape(c.label) << "\"";
    if (c.touch) s.out << "  (hold: down / up)";
    // KeysFor names a key only if it would reach this very control now. With backPopup and
    // PauseGame both able to take the pointer, Esc is shown beside backPopup alone, as it comes
    // first in the binding.
    if (std::string_view keys = KeysFor(s.engine(), *c.object); !keys.empty()) s.out << "  key " << keys;
    s.out << '\n';
  }
  if (controls.empty()) s.out << "(no button can be pressed now)\n";
}

void RunTree(ScriptContext& s, const Command& c) {
  if (c.path.empty()) {
    for (engine::GameObject* root : s.engine().RootObjects()) PrintTree(s.out, *root, 0);
  } else {
    PrintTree(s.out, s.Object(c.path), 0);
  }
}

void RunExpectText(ScriptContext& s, const Command& c) {
  std::string actual = TextAt(s, c.path);
  if (actual != c.value)
    throw ExpectationFailed("expect text " + ShownName(c.path) + ": expected " + Quote(c.value) + ", got " + Quote(actual));
}

void RunExpectActive(ScriptContext& s, const Command& c) {
  bool want = c.verb == "expect active";
  // Any verb other than "expect active" checks for the opposite state.
  if (s.Object(c.path).activeInHierarchy() != want)
    throw ExpectationFailed(c.verb + " " + ShownName(c.path) + ": it is " + (want ? "inactive" : "active"));
}

void RunExpectScene(ScriptContext& s, const Command& c) {
  engine::Engine& e = s.engine();
  int actual = e.scenes().activeSceneIndex();
  if (actual != static_cast<int>(c.number))
    throw ExpectationFailed("expect scene: expected " + std::to_string(static_cast<int>(c.number)) + ", the active scene is " +
                            std::to_string(actual) + " (" + e.scenes().activeSceneName() + ")");
}

void RunMovePointer(ScriptContext& s, const Command& c) {
  // Only the position is stored; no pointer event is sent from here.
  s.engine().app().pointerPosition = {static_cast<float>(c.number), static_cast<float>(c.number2)};
}

void RunTilt(ScriptContext& s, const Command& c) { s.engine().app().tilt = static_cast<float>(c.number); }

void RunText(ScriptContext& s, const Command& c) { s.out << Escape(TextAt(s, c.path)) << '\n'; }

void RunScene(ScriptContext& s, const Command&) {
  // The index comes first, and is the number that expect scene compares against.
  s.out << s.engine().scenes().activeSceneIndex() << ' ' << s.engine().scenes().activeSceneName() << '\n';
}

}  // namespace app
