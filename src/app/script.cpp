#include "app/script.h"

#include <charconv>
#include <cmath>
#include <iomanip>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "platform/services/push_local_client.h"
#include "platform/services/sandbox_ads.h"
#include "platform/services/sandbox_store.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/widgets.h"

namespace app {

const char* const kBuiltInTour = R"(# The built-in tour: the splash hands off to the menu; the garage shows the coins and pages the cars.
wait 4
scene
text currency
press EnableMenu carSelectionMenu
wait 0.5
text garageCurrency
press PositiveCarIndex
text buyCarButton
press NegativeCarIndex
tree carSelectionMenu
quit
)";

namespace {

struct ExpectationFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct CommandFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Trim(std::string s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string Unescape(const std::string& s, const std::function<void(const std::string&)>& fail) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (i + 1 == s.size()) fail("a lone \\ at the end of the value");
    char n = s[++i];
    if (n == 'n') out += '\n';
    else if (n == '\\') out += '\\';
    else if (n == 't') out += '\t';
    else fail(std::string("unknown escape \\") + n);
  }
  return out;
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else if (c == '\0') out += "\\0";
    else out += c;
  }
  return out;
}

// "KEY = VALUE" split on the first " = " (or a trailing " =" for an empty value).
std::pair<std::string, std::string> SplitAssignment(const std::string& rest, const std::function<void(const std::string&)>& fail) {
  auto at = rest.find(" = ");
  if (at != std::string::npos) return {Trim(rest.substr(0, at)), rest.substr(at + 3)};
  if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, " =") == 0) return {Trim(rest.substr(0, rest.size() - 2)), ""};
  fail("expected \"PATH = VALUE\"");
  return {};
}

double ParseNumber(const std::string& text, const std::string& what, const std::function<void(const std::string&)>& fail) {
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) fail(what + " must be a number, got \"" + text + "\"");
  return v;
}

// Whole numbers the runner converts to an integer type must fit it.
void CheckRange(double value, double min, double max, const std::string& what,
                const std::function<void(const std::string&)>& fail) {
  if (value < min || value > max) {
    std::ostringstream range;
    range << std::fixed << std::setprecision(0) << what << " must be between " << min << " and " << max;
    fail(range.str());
  }
}

// Beyond this a double no longer tells whole numbers apart.
constexpr double kMaxFrames = 9007199254740992.0;  // 2^53

}  // namespace

Command ParseCommand(const std::string& rawLine, int lineNumber, const std::string& source) {
  auto fail = [&](const std::string& what) {
    throw ScriptError(source + ":" + std::to_string(lineNumber) + ": " + what);
  };
  std::string line = rawLine;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  Command c;
  c.line = lineNumber;
  std::string trimmed = Trim(line);
  auto space = trimmed.find(' ');
  std::string verb = trimmed.substr(0, space);
  std::string rest = space == std::string::npos ? "" : Trim(trimmed.substr(space + 1));
  auto needRest = [&](const char* what) {
    if (rest.empty()) fail(verb + " needs " + what);
  };

  if (verb == "wait" || verb == "frames") {
    needRest(verb == "wait" ? "SECONDS" : "N");
    c.verb = verb;
    c.number = ParseNumber(rest, verb == "wait" ? "wait SECONDS" : "frames N", fail);
    if (c.number < 0) fail(verb + " cannot go back in time");
    if (verb == "frames" && c.number != std::floor(c.number)) fail("frames needs a whole number");
    if (verb == "frames") CheckRange(c.number, 0, kMaxFrames, "frames N", fail);
  } else if (verb == "screenshot") {
    needRest("FILE");
    c.verb = verb;
    c.path = rest;
  } else if (verb == "press" || verb == "down" || verb == "up" || verb == "text") {
    needRest("PATH");
    c.verb = verb;
    c.path = rest;
  } else if (verb == "tree") {
    c.verb = verb;
    c.path = rest;
  } else if (verb == "scene" || verb == "quit") {
    if (!rest.empty()) fail(verb + " takes no arguments");
    c.verb = verb;
  } else if (verb == "expect") {
    auto sp = rest.find(' ');
    std::string kind = rest.substr(0, sp);
    std::string arg = sp == std::string::npos ? "" : Trim(rest.substr(sp + 1));
    if (kind == "text") {
      auto [path, value] = SplitAssignment(arg, fail);
      if (path.empty()) fail("expect text needs a PATH");
      c.verb = "expect text";
      c.path = path;
      c.value = Unescape(value, fail);
    } else if (kind == "active" || kind == "inactive") {
      if (arg.empty()) fail("expect " + kind + " needs a PATH");
      c.verb = "expect " + kind;
      c.path = arg;
    } else if (kind == "scene") {
      if (arg.empty()) fail("expect scene needs an INDEX");
      c.verb = "expect scene";
      c.number = ParseNumber(arg, "INDEX", fail);
      if (c.number != std::floor(c.number)) fail("INDEX must be a whole number");
      CheckRange(c.number, 0, std::numeric_limits<int>::max(), "INDEX", fail);
    } else if (kind == "pref") {
      auto sp2 = arg.find(' ');
      std::string type = arg.substr(0, sp2);
      std::string assignment = sp2 == std::string::npos ? "" : Trim(arg.substr(sp2 + 1));
      if (type != "int" && type != "string") fail("expect pref needs int or string, got \"" + type + "\"");
      auto [key, value] = SplitAssignment(assignment, fail);
      if (key.empty()) fail("expect pref needs a KEY");
      c.verb = "expect pref " + type;
      c.path = key;
      if (type == "int") {
        c.number = ParseNumber(Trim(value), "N", fail);
        if (c.number != std::floor(c.number)) fail("N must be a whole number");
        CheckRange(c.number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "N", fail);
      } else {
        c.value = Unescape(value, fail);
      }
    } else if (kind == "log") {
      if (arg.empty()) fail("expect log needs a TEXT");
      c.verb = "expect log";
      c.value = Unescape(arg, fail);
    } else {
      fail("unknown expectation \"" + kind + "\" (text, active, inactive, scene, pref, log)");
    }
  } else if (verb == "store" || verb == "ads" || verb == "push") {
    c.verb = verb;
    c.words = Words(rest);
    if (c.words.empty()) fail(verb + " needs arguments");
    if (verb == "ads" && c.words[0] != "primary" && c.words[0] != "secondary")
      fail("ads needs primary or secondary, got \"" + c.words[0] + "\"");
    if (verb == "ads" && c.words.size() != 2) fail("ads needs one outcome, e.g. ads primary finished");
    if (verb == "push")
      for (std::size_t i = 1; i < c.words.size(); ++i)
        if (c.words[i].find('=') == std::string::npos) fail("push data must be key=value, got \"" + c.words[i] + "\"");
  } else {
    fail("unknown command \"" + verb + "\"");
  }
  return c;
}

std::optional<Command> ParseLine(const std::string& line, int lineNumber, const std::string& source) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == '#') return std::nullopt;
  return ParseCommand(line, lineNumber, source);
}

std::vector<Command> ParseScript(const std::string& text, const std::string& source) {
  std::vector<Command> out;
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    if (std::optional<Command> command = ParseLine(line, ++n, source)) out.push_back(std::move(*command));
  }
  return out;
}

namespace {

engine::GameObject* Resolve(engine::Engine& e, const std::string& path) {
  return path.find('/') != std::string::npos ? e.FindPath(path) : e.FindAny(path);
}

// The text an object shows: its own Text, else the first Text among its children.
ui::Text* TextOf(engine::GameObject& o) {
  if (auto* t = o.GetComponent<ui::Text>()) return t;
  return o.GetComponentInChildren<ui::Text>(true);
}

void PrintTree(std::ostream& out, engine::GameObject& o, int depth) {
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.name();
  if (!o.activeSelf()) out << " (inactive)";
  if (auto* t = o.GetComponent<ui::Text>()) out << " \"" << Escape(t->text) << "\"";
  out << '\n';
  for (engine::Transform* child : o.transform().children()) PrintTree(out, child->gameObject(), depth + 1);
}

}  // namespace

void ScriptRunner::Execute(const Command& c) {
  engine::Engine& e = session_.engine();
  auto object = [&](const std::string& path) -> engine::GameObject& {
    engine::GameObject* o = Resolve(e, path);
    if (!o) throw CommandFailed("no object \"" + path + "\"");
    return *o;
  };
  auto textOf = [&](const std::string& path) -> std::string {
    ui::Text* t = TextOf(object(path));
    if (!t) throw CommandFailed("\"" + path + "\" shows no text");
    return t->text;
  };
  auto service = [&](const std::string& answer) {
    if (!answer.empty()) throw CommandFailed(answer);
  };

  if (c.verb == "wait") host_.Advance(c.number);
  else if (c.verb == "frames") host_.Frames(static_cast<std::uint64_t>(c.number));
  else if (c.verb == "press") {
    engine::GameObject& o = object(c.path);
    auto* button = o.GetComponent<ui::Button>();
    if (!button) throw CommandFailed("\"" + c.path + "\" is not a button");
    if (!o.activeInHierarchy()) throw CommandFailed("button \"" + c.path + "\" is not active");
    if (!button->IsInteractable()) throw CommandFailed("button \"" + c.path + "\" is not interactable");
    button->Press();
  } else if (c.verb == "down" || c.verb == "up") {
    engine::GameObject& o = object(c.path);
    int n = c.verb == "down" ? ui::SendPointerDown(o) : ui::SendPointerUp(o);
    if (n == 0) throw CommandFailed("\"" + c.path + "\" takes no pointer " + c.verb);
  } else if (c.verb == "text") {
    out_ << Escape(textOf(c.path)) << '\n';
  } else if (c.verb == "tree") {
    if (c.path.empty()) {
      for (engine::GameObject* root : e.RootObjects()) PrintTree(out_, *root, 0);
    } else {
      PrintTree(out_, object(c.path), 0);
    }
  } else if (c.verb == "scene") {
    out_ << e.scenes().activeSceneIndex() << ' ' << e.scenes().activeSceneName() << '\n';
  } else if (c.verb == "expect text") {
    std::string actual = textOf(c.path);
    if (actual != c.value)
      throw ExpectationFailed("expect text " + c.path + ": expected \"" + Escape(c.value) + "\", got \"" + Escape(actual) + "\"");
  } else if (c.verb == "expect active" || c.verb == "expect inactive") {
    bool want = c.verb == "expect active";
    engine::GameObject& o = object(c.path);
    if (o.activeInHierarchy() != want)
      throw ExpectationFailed(c.verb + " " + c.path + ": it is " + (want ? "inactive" : "active"));
  } else if (c.verb == "expect scene") {
    int actual = e.scenes().activeSceneIndex();
    if (actual != static_cast<int>(c.number))
      throw ExpectationFailed("expect scene: expected " + std::to_string(static_cast<int>(c.number)) + ", the active scene is " +
                              std::to_string(actual) + " (" + e.scenes().activeSceneName() + ")");
  } else if (c.verb == "expect pref int") {
    if (!store::Prefs::HasKey(c.path)) throw ExpectationFailed("expect pref int " + c.path + ": no value is stored");
    int actual = store::Prefs::GetInt(c.path);
    if (actual != static_cast<int>(c.number))
      throw ExpectationFailed("expect pref int " + c.path + ": expected " + std::to_string(static_cast<int>(c.number)) +
                              ", stored " + std::to_string(actual));
  } else if (c.verb == "expect pref string") {
    if (!store::Prefs::HasKey(c.path)) throw ExpectationFailed("expect pref string " + c.path + ": no value is stored");
    std::string actual = store::Prefs::GetString(c.path);
    if (actual != c.value)
      throw ExpectationFailed("expect pref string " + c.path + ": expected \"" + Escape(c.value) + "\", stored \"" +
                              Escape(actual) + "\"");
  } else if (c.verb == "expect log") {
    if (!session_.Logged(c.value)) throw ExpectationFailed("expect log: no line \"" + Escape(c.value) + "\" was logged");
  } else if (c.verb == "store") {
    service(session_.sandboxStore().Command(c.words));
  } else if (c.verb == "ads") {
    std::vector<std::string> outcome(c.words.begin() + 1, c.words.end());
    if (c.words[0] == "primary") service(session_.primaryAds().Command(outcome));
    else service(session_.secondaryAds().Command(outcome));
  } else if (c.verb == "push") {
    std::map<std::string, std::string> data;
    for (std::size_t i = 1; i < c.words.size(); ++i) {
      auto eq = c.words[i].find('=');
      data[c.words[i].substr(0, eq)] = c.words[i].substr(eq + 1);
    }
    session_.push().Deliver(c.words[0], data);
  } else if (c.verb == "screenshot") {
    host_.Screenshot(c.path);
  } else if (c.verb == "quit") {
    quit_ = true;
  }
}

RunResult ScriptRunner::RunOne(const Command& c) {
  try {
    Execute(c);
  } catch (const ExpectationFailed& f) {
    err_ << source_ << ":" << c.line << ": " << f.what() << '\n';
    return {1, quit_};
  } catch (const std::exception& f) {
    err_ << source_ << ":" << c.line << ": " << f.what() << '\n';
    return {2, quit_};
  }
  return {0, quit_ || host_.QuitRequested()};
}

RunResult ScriptRunner::Run(const std::vector<Command>& commands) {
  for (const Command& c : commands) {
    RunResult r = RunOne(c);
    if (r.status != 0 || r.quit) return r;
  }
  return {0, true};
}

}  // namespace app
