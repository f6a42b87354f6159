#pragma once
// The script language of `nightlane play`: one command a line, `#` comments, blank lines ignored.
// `help` lists every command; `help COMMAND` shows one in full. The commands themselves live in
// one table (CommandTable(), script_commands.cpp): the parser, `help`, `help COMMAND` and the
// console's Tab completion all read it, so they cannot drift apart.
//
//   wait SECONDS | frames N            advance game time
//   press PATH | buttons               click a button (only if active and interactable) / list them
//   down PATH | up PATH                pointer down / up on an object, where the pointer is
//   pointer X Y                        move the pointer to screen pixel (X, Y), from the bottom left
//   tilt X                             tilt the device, -1 (full left) .. 1 (full right)
//   text PATH | tree [PATH] | scene    print a text / the object tree (texts, renderers' meshes and
//                                      materials) / the active scene
//   setting [KEY]                      print the effective settings
//   expect text PATH = VALUE           fail unless it holds (\n, \t and \\ escapes in VALUE and TEXT)
//   expect active PATH | expect inactive PATH | expect scene INDEX
//   expect pref int KEY = N | expect pref string KEY = VALUE | expect log TEXT
//   store approve | store cancel | store fail REASON | store init-fail REASON
//   ads primary finished|skipped|failed|none | ads secondary loaded|empty|reward
//   push MESSAGE_ID key=value …        deliver a push message
//   position PATH                      print the object's world position "x y z"
//   expect position PATH [local] AXIS OP NUMBER
//                                      AXIS x|y|z, OP < <= = >= >; world position unless local
//                                      (e.g. expect position RoadA (Clone) z = 2000)
//   camera | expect camera NAME        print / expect the live virtual camera's object name
//   expect emission PATH = R G B A     "_EmissionColor" of material 0 of the first renderer at or
//                                      under PATH (e.g. expect emission tailLightMesh = 5 0 0 5)
//   expect color PATH = R G B A        the same for "_Color" (a car body's paint)
//   expect mesh PATH = NAME            the mesh that renderer draws (e.g. Wheel_Sport)
//   post | expect post EFFECTS         print / expect the effects the post stack runs now, in order
//                                      ("Motion Blur, Bloom, Sharpen"; "none")
//   kill player                        the player car dies (its player-died event is raised)
//   screenshot FILE                    write the window's frame as a PNG (nightlane window only)
//   visible PATH                       the share of the window's pixels PATH is nearest in (window only)
//   expect visible PATH OP FRACTION    fail unless that share compares with FRACTION (window only)
//   race | score                       print the race ("<state> <mode> score N speed N km/h
//                                      [time left S]") / the score
//   expect race STATE                  waiting | racing | paused | crashed | game over
//   expect score OP NUMBER             OP < <= = >= > (e.g. expect score > 500)
//   sounds                             print the audio sources that play, and the listener
//   expect playing CLIP | expect silent CLIP
//   audio pause on|off | audio volume V  the listener's global pause / volume (0..1)
//   help [COMMAND] | quit
//
// PATH is object names joined by "/" from a root object; a PATH without "/" names the first object
// of that name anywhere (active ones first). Names may contain spaces ("SelectScene 2"): a PATH is
// the rest of the line, never quoted.
// A whole script is parsed before it runs, so a malformed line (an unknown outcome word or reason
// included) fails before the game starts, naming the line. Errors quote at most kQuoteLimit bytes
// of what the line said, with control bytes escaped.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/popup_watch.h"
#include "platform/engine/engine_fwd.h"
#include "platform/services/purchasing.h"
#include "platform/services/rewarded_ads.h"

namespace app {

class GameSession;
class HeadlessHost;
struct CommandSpec;

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Thrown by a command while it runs: a failed expectation ends the script with status 1, a command
// that could not run (no such object, nothing to answer) with status 2.
struct ExpectationFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct CommandFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The typed outcomes of the sandbox services' commands, decided when the line is parsed.
struct PrimaryAdFill {
  std::optional<services::ShowResult> result;  // nullopt: no video ready ("none")
  bool operator==(const PrimaryAdFill&) const = default;
};
enum class SecondaryAdOutcome { Loaded, Empty, Reward };
using ServiceOutcome = std::variant<std::monostate, services::PurchaseFailureReason,
                                    services::InitializationFailureReason, PrimaryAdFill, SecondaryAdOutcome>;

struct Command {
  int line = 0;
  const CommandSpec* row = nullptr;
  std::string verb;                // the row's verb: "wait", "press", "expect text", "store fail", ...
  std::string path;                // object path, key or command name
  std::string value;               // the part after " = ", unescaped; or the log text
  double number = 0;               // seconds, frame count, scene index, expected int; pointer X
  double number2 = 0;              // pointer Y
  std::vector<std::string> words;  // push arguments
  ServiceOutcome outcome;          // store / ads outcomes
};

// What a running command may use. Commands report failure by throwing ExpectationFailed or
// CommandFailed.
class ScriptContext {
 public:
  ScriptContext(GameSession& session, HeadlessHost& host, std::ostream& out)
      : session(session), host(host), out(out) {}

  engine::Engine& engine();
  // The object PATH names; throws CommandFailed("no object ...") when there is none.
  engine::GameObject& Object(const std::string& path);

  GameSession& session;
  HeadlessHost& host;
  std::ostream& out;
  bool quit = false;
};

// Reads what follows a command's verb. Every failure throws ScriptError naming the source and line.
class ArgumentReader {
 public:
  ArgumentReader(const CommandSpec& row, std::string rest, std::string prefix)
      : row_(row), rest_(std::move(rest)), prefix_(std::move(prefix)) {}

  const std::string& Rest() const { return rest_; }
  // The rest, which must not be empty ("<verb> needs <form>").
  const std::string& Need() const;
  [[noreturn]] void Fail(const std::string& what) const;
  double Number(const std::string& text, const std::string& what) const;
  // A whole number within [min, max].
  double Whole(const std::string& text, const std::string& what, double min, double max) const;
  // The NUMBER of an expect command's "OP NUMBER", once OP is one of < <= = >= > (CompareNumbers);
  // fails naming the command ("expect score: OP must be ...").
  double Comparison(const std::string& op, const std::string& number, const std::string& command) const;
  // "KEY = VALUE" split on the first " = " (or a trailing " =" for an empty value).
  std::pair<std::string, std::string> Assignment(const std::string& text) const;
  // \n, \t and \\ escapes.
  std::string Unescape(const std::string& text) const;
  // The index of the rest in the row's choices; fails naming them.
  std::size_t Choice() const;

 private:
  const CommandSpec& row_;
  std::string rest_;
  std::string prefix_;  // "<source>:<line>: "
};

// What Tab completes after a command's verb.
enum class Completes { Nothing, Object, Button, PrefKey, SettingKey, Choice, CommandName };

// One command of the language. To add one: add a row to the table in script_commands.cpp with its
// verb, form, summary, an example that parses, what Tab completes, and two functions — parse
// (reads the rest of the line into the Command; nullptr = takes no arguments) and run. The table
// test parses every example and checks `help` shows every row.
struct CommandSpec {
  std::string verb;     // one or more words: "press", "expect pref int"
  std::string form;     // what follows the verb, as help shows it ("PATH = VALUE"); "" for nothing
  std::string summary;  // one line for `help`
  std::string example;  // a whole line that parses
  std::string details;  // more for `help COMMAND`; may be empty
  Completes completes = Completes::Nothing;
  std::vector<std::string> choices;  // the accepted words when completes is Choice
  void (*parse)(const ArgumentReader&, Command&) = nullptr;
  void (*run)(ScriptContext&, const Command&) = nullptr;
};

// Every command, in the order `help` lists them.
const std::vector<CommandSpec>& CommandTable();

// The text of a script file; throws std::runtime_error("cannot read script <path>").
std::string ReadScriptFile(const std::string& path);

// Throws ScriptError("<source>:<line>: <what was wrong>").
std::vector<Command> ParseScript(const std::string& text, const std::string& source);
// One line; nullopt for a blank or comment line.
std::optional<Command> ParseLine(const std::string& line, int lineNumber, const std::string& source);
// One line that must hold a command.
Command ParseCommand(const std::string& line, int lineNumber, const std::string& source);

// `help`: every command with its form, summary and example. `help TOPIC`: the commands whose verb
// is TOPIC or starts with its words, in full; nullopt when none does.
std::string HelpText();
std::optional<std::string> HelpText(const std::string& topic);

// At most this many bytes of a line's text go into a message.
constexpr std::size_t kQuoteLimit = 200;
// text in double quotes, control bytes escaped (\n, \t, \r, \0, \xNN), cut to kQuoteLimit bytes
// (at a character boundary) with "..." and the full length when longer.
std::string Quote(std::string_view text);
// A path or key as a message shows it: as typed when short and printable, else Quote()d.
std::string ShownName(const std::string& text);

// actual OP wanted for the comparison words the expect commands take: < <= = >= > (an unknown OP
// compares as >; the parsers accept only these five).
bool CompareNumbers(double actual, std::string_view op, double wanted);

// The result of running commands: exit status 0 (all held), 1 (an expectation failed) or 2 (a
// command could not run, e.g. no such object).
struct RunResult {
  int status = 0;
  bool quit = false;
};

class ScriptRunner {
 public:
  ScriptRunner(GameSession& session, HeadlessHost& host, std::ostream& out, std::ostream& err, std::string source)
      : context_(session, host, out), err_(err), source_(std::move(source)) {}

  // Runs commands in order; stops at the first failure or at quit (quit is true only when a
  // `quit` ran: commands that simply run out leave it false).
  RunResult Run(const std::vector<Command>& commands);
  // Runs one command; failures are reported and returned, never thrown.
  RunResult RunOne(const Command& command);

  // Prints what opened since the last command (a pop-up), for frames run outside a command.
  void Announce();

  GameSession& session() { return context_.session; }
  HeadlessHost& host() { return context_.host; }

 private:
  ScriptContext context_;
  std::ostream& err_;
  std::string source_;
  PopupWatch popups_;  // a pop-up that opened during a command is announced after it
};

// The short tour `nightlane play` runs when it has no script and no terminal.
extern const char* const kBuiltInTour;

}  // namespace app
