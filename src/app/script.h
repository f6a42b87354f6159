#pragma once
// The script language of `nightlane play`: one command a line, `#` comments, blank lines ignored.
//
//   wait SECONDS | frames N            advance game time
//   press PATH                         click a button (only if active and interactable)
//   down PATH | up PATH                pointer down / up on an object
//   text PATH | tree [PATH] | scene    print a text / the object tree / the active scene
//   expect text PATH = VALUE           fail unless it holds (\n, \t and \\ escapes in VALUE and TEXT)
//   expect active PATH | expect inactive PATH | expect scene INDEX
//   expect pref int KEY = N | expect pref string KEY = VALUE | expect log TEXT
//   store approve | store cancel | store fail REASON | store init-fail REASON
//   ads primary finished|skipped|failed|none | ads secondary loaded|empty|reward
//   push MESSAGE_ID key=value …        deliver a push message
//   screenshot FILE                    write the window's last frame as a PNG (nightlane window only)
//   quit
//
// PATH is object names joined by "/" from a root object; a PATH without "/" names the first object
// of that name anywhere (active ones first). Names may contain spaces ("SelectScene 2").
// A whole script is parsed before it runs, so a malformed line fails before the game starts.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

class GameSession;
class HeadlessHost;

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Command {
  int line = 0;
  std::string verb;                // "wait", "press", "expect text", "store", ...
  std::string path;                // object path or key
  std::string value;               // the part after " = ", unescaped; or the log text
  double number = 0;               // seconds, frame count, scene index, expected int
  std::vector<std::string> words;  // store/ads/push arguments
};

// Throws ScriptError("<source>:<line>: <what was wrong>").
std::vector<Command> ParseScript(const std::string& text, const std::string& source);
// One line; nullopt for a blank or comment line.
std::optional<Command> ParseLine(const std::string& line, int lineNumber, const std::string& source);
// One line that must hold a command.
Command ParseCommand(const std::string& line, int lineNumber, const std::string& source);

// The result of running commands: exit status 0 (all held), 1 (an expectation failed) or 2 (a
// command could not run, e.g. no such object).
struct RunResult {
  int status = 0;
  bool quit = false;
};

class ScriptRunner {
 public:
  ScriptRunner(GameSession& session, HeadlessHost& host, std::ostream& out, std::ostream& err, std::string source)
      : session_(session), host_(host), out_(out), err_(err), source_(std::move(source)) {}

  // Runs commands in order; stops at the first failure or at quit.
  RunResult Run(const std::vector<Command>& commands);
  // Runs one command; failures are reported and returned, never thrown.
  RunResult RunOne(const Command& command);

 private:
  void Execute(const Command& c);

  GameSession& session_;
  HeadlessHost& host_;
  std::ostream& out_;
  std::ostream& err_;
  std::string source_;
  bool quit_ = false;
};

// The short tour `nightlane play` runs when it has no script and no terminal.
extern const char* const kBuiltInTour;

}  // namespace app
