// The script commands of the run itself: game time, the settings in effect, the stored prefs, the
// log and help (their rows are in script_commands.cpp).
#include "app/session_commands.h"

#include <cstdio>
#include <limits>
#include <ostream>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "app/settings_listing.h"
#include "content/default_settings.h"
#include "platform/engine/engine.h"
#include "platform/store/prefs.h"

namespace app {
namespace {

// Beyond this a double no longer tells whole numbers apart.
constexpr double kMaxFrames = 9007199254740992.0;  // 2^53

}  // namespace

// A wait of zero passes. Only a negative number is turned down here, and the seconds stay
// fractional because RunWait hands them on as a double.
void ParseWait(const ArgumentReader& a, Command& c) {
  c.number = a.Number(a.Need(), "wait SECONDS");
  if (c.number < 0) a.Fail("wait cannot go back in time");
}

// The argument is parsed twice on purpose: the first pass gives a negative count its own message,
// the second demands a whole number from 0 to kMaxFrames. That range is what lets RunFrames cast
// the double to an unsigned count without loss.
void ParseFrames(const ArgumentReader& a, Command& c) {
  c.number = a.Number(a.Need(), "frames N");
  if (c.number < 0) a.Fail("frames cannot go back in time");
  c.number = a.Whole(a.Rest(), "frames N", 0, kMaxFrames);
}

void ParseExpectPrefInt(const ArgumentReader& a, Command& c) {
  auto [key, value] = a.Assignment(a.Need());
  if (key.empty()) a.Fail("expect pref int needs a KEY");
  c.path = key;
  // Spaces on both sides of N are dropped by hand, so "KEY =  5 " reads as 5. Only the space
  // character counts, not tabs.
  std::string n = value;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  while (!n.empty() && n.front() == ' ') n.erase(n.begin());
  // The limits of int are the bounds because RunExpectPrefInt casts the number back to int; a
  // double holds every value of a 32-bit int exactly.
  c.number = a.Whole(n, "N", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Unlike the int form, the value is not trimmed here, since spaces may be part of the string that
// is expected. Escapes are resolved now, so the run step compares plain text.
void ParseExpectPrefString(const ArgumentReader& a, Command& c) {
  auto [key, value] = a.Assignment(a.Need());
  if (key.empty()) a.Fail("expect pref string needs a KEY");
  c.path = key;
  c.value = a.Unescape(value);
}

void ParseText(const ArgumentReader& a, Command& c) { c.value = a.Unescape(a.Need()); }

// No key is valid and means the whole table. An unknown key fails while parsing, checked against
// the compiled-in defaults rather than the settings in effect.
void ParseSettingKey(const ArgumentReader& a, Command& c) {
  c.path = a.Rest();
  if (!c.path.empty() && !content::DefaultSettings().Has(c.path)) a.Fail("no setting " + Quote(c.path) + " (setting lists them)");
}

// Looking the topic up here is what allows RunHelp to dereference the result of HelpText without a
// test of its own.
void ParseHelpTopic(const ArgumentReader& a, Command& c) {
  c.path = a.Rest();
  if (!c.path.empty() && !HelpText(c.path)) a.Fail("no command " + Quote(c.path) + " (help lists the commands)");
}

void RunSetting(ScriptContext& s, const Command& c) {
  const engine::Settings& effective = s.engine().settings();
  if (c.path.empty()) {
    PrintSettings(content::DefaultSettings(), effective, s.out);
  } else {
    // The parse step checked the defaults, but this looks in the effective settings, so a key can
    // still be missing. It fails then, whereas the full table would show the default.
    auto it = effective.All().find(c.path);
    if (it == effective.All().end()) throw CommandFailed("no setting " + Quote(c.path));
    s.out << c.path << " = " << FormatSettingValue(it->second) << '\n';
  }
}

void RunExpectPrefInt(ScriptContext&, const Command& c) {
  // Asking HasKey first keeps a key that was never stored apart from one that holds an unexpected
  // number.
  if (!store::Prefs::HasKey(c.path)) throw ExpectationFailed("expect pref int " + ShownName(c.path) + ": no value is stored");
  int actual = store::Prefs::GetInt(c.path);
  if (actual != static_cast<int>(c.number))
    throw ExpectationFailed("expect pref int " + ShownName(c.path) + ": expected " + std::to_string(static_cast<int>(c.number)) +
                            ", stored " + std::to_string(actual));
}

void RunExpectPrefString(ScriptContext&, const Command& c) {
  if (!store::Prefs::HasKey(c.path)) throw ExpectationFailed("expect pref string " + ShownName(c.path) + ": no value is stored");
  std::string actual = store::Prefs::GetString(c.path);
  if (actual != c.value)
    throw ExpectationFailed("expect pref string " + ShownName(c.path) + ": expected " + Quote(c.value) + ", stored " + Quote(actual));
}

void RunExpectLog(ScriptContext& s, const Command& c) {
  if (!s.session.Logged(c.value)) throw ExpectationFailed("expect log: no line " + Quote(c.value) + " was logged");
}

void RunHelp(ScriptContext& s, const Command& c) { s.out << (c.path.empty() ? HelpText() : *HelpText(c.path)); }

void RunWait(ScriptContext& s, const Command& c) { s.host.Advance(c.number); }

void RunFrames(ScriptContext& s, const Command& c) { s.host.Frames(static_cast<std::uint64_t>(c.number)); }

void RunScreenshot(ScriptContext& s, const Command& c) { s.host.Screenshot(c.path); }

// "PATH OP FRACTION": the last two words are the comparison, so a path may hold spaces.
void ParseExpectVisible(const ArgumentReader& a, Command& c) {
  // The split works from the right. "Road/Left Lane >= 0.5" has its last space at 17 and the one
  // before at 14, which gives the path "Road/Left Lane", the operator ">=" and the number "0.5".
  const std::string& rest = a.Need();
  const std::size_t numberAt = rest.find_last_of(' ');
  // A last space at index 0 must be excluded, because numberAt - 1 would wrap round and search the
  // whole string again.
  const std::size_t opAt = numberAt == std::string::npos || numberAt == 0 ? std::string::npos : rest.find_last_of(' ', numberAt - 1);
  if (opAt == std::string::npos || opAt == 0) a.Fail("expect visible needs PATH OP FRACTION");
  const std::string op = rest.substr(opAt + 1, numberAt - opAt - 1);
  c.number = a.Comparison(op, rest.substr(numberAt + 1), "expect visible");
  if (c.number < 0 || c.number > 1) a.Fail("expect visible: FRACTION must be within 0 and 1");
  c.path = rest.substr(0, opAt);
  // RunExpectVisible reads words[0] unchecked, so the operator has to be stored here.
  c.words = {op};
}

void RunVisible(ScriptContext& s, const Command& c) {
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.4f", s.host.VisibleFraction(s.Object(c.path)));
  s.out << shown << '\n';
}

void RunExpectVisible(ScriptContext& s, const Command& c) {
  const double fraction = s.host.VisibleFraction(s.Object(c.path));
  // The comparison uses the unrounded fraction while the message rounds it to four decimals:
  // 0.49996 fails a test for at least 0.5 and is still shown as 0.5000.
  if (!CompareNumbers(fraction, c.words[0], c.number)) {
    char message[96];
    std::snprintf(message, sizeof message, " %g: it is %.4f", c.number, fraction);
    throw ExpectationFailed("expect visible " + c.path + " " + c.words[0] + message);
  }
}

void RunQuit(ScriptContext& s, const Command&) { s.quit = true; }

}  // namespace app
