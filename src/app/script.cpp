/*
 * Turns script text into commands and runs them against a game session. Each line that is not
 * blank or a comment is matched to the command table row with the longest fitting verb, and that
 * row's parse function fills a Command from the remaining text. A line that does not parse throws,
 * so a script with one bad line yields no commands at all. The runner calls the row's run
 * function, turns exceptions into a status and a message with source and line, and after each
 * success checks for a newly opened pop-up.
 */
#include "app/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"

namespace app {

const char* const kBuiltInTour = R"(# The built-in tour: the splash hands off to the menu; the garage shows the coins and pages the cars;
# then a short one-way race on the day highway that ends in a crash and the game-over panel.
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
press EnableMenu homeMenu
wait 0.5
press SelectMode 0
wait 0.5
press SelectScene 2
wait 7
down GAS
wait 4
race
kill player
wait 2
race
text gameOverScoreText
quit
)";

namespace {

// A fixed set of characters, since std::isspace depends on the locale and is undefined for
// negative char values. It has to agree with engine::SplitWords, because AfterWords skips words
// that were counted with that.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

using engine::Trim;
std::vector<std::string> Words(std::string_view s) { return engine::SplitWords(s); }

// "a, b or c"
std::string OneOf(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? " or " : ", ";
    out += words[i];
  }
  return out;
}

// The line split after its first n words: the trimmed text that follows them.
std::string AfterWords(std::string_view line, std::size_t n) {
  // Skipping over the original text keeps the spacing inside the arguments: "expect text  A  B"
  // with n = 2 gives "A  B".
  std::size_t i = 0;
  for (std::size_t w = 0; w < n; ++w) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
  }
  return Trim(line.substr(i));
}

}  // namespace

bool CompareNumbers(double actual, std::string_view op, double wanted) {
  if (op == "<") return actual < wanted;
  if (op == "<=") return actual <= wanted;
  if (op == "=") return actual == wanted;
  if (op == ">=") return actual >= wanted;
  // Any operator not matched above is taken as ">", so the caller must have checked it, as
  // ArgumentReader::Comparison does.
  return actual > wanted;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  // The limit counts bytes of the raw text, before escaping, and so does the total shown after a
  // cut.
  std::size_t shown = std::min(text.size(), kQuoteLimit);
  // Never cut inside a UTF-8 sequence: back off over continuation bytes.
  if (shown < text.size())
    while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
  engine::AppendEscaped(out, text.substr(0, shown), '"');
  out += '"';
  if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::string ShownName(const std::string& text) {
  // Bytes from 0x80 up count as plain, so names in UTF-8 are shown as they are; control characters
  // or excess length bring the quotes.
  bool plain = text.size() <= kQuoteLimit &&
               std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
  return plain ? text : Quote(text);
}

// ---- arguments ----

const std::string& ArgumentReader::Need() const {
  if (rest_.empty()) Fail(row_.verb + " needs " + row_.form);
  return rest_;
}

// Always throws. Assignment and Choice depend on that, as they end on this call without returning
// a value.
void ArgumentReader::Fail(const std::string& what) const { throw ScriptError(prefix_ + what); }

double ArgumentReader::Number(const std::string& text, const std::string& what) const {
  double v = 0;
  // The end pointer must reach the end of the text, so "12x" is refused; from_chars accepts "inf"
  // and "nan", hence the finite test.
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v))
    Fail(what + " must be a number, got " + Quote(text));
  return v;
}

double ArgumentReader::Whole(const std::string& text, const std::string& what, double min, double max) const {
  double v = Number(text, what);
  if (v != std::floor(v)) Fail(what + " must be a whole number");
  if (v < min || v > max) {
    std::ostringstream range;
    // Fixed format without decimals keeps a bound such as 10000000 from printing as 1e+07.
    range << std::fixed << std::setprecision(0) << what << " must be between " << min << " and " << max;
    Fail(range.str());
  }
  return v;
}

std::string ReadScriptFile(const std::string& path) {
  // Binary mode keeps the bytes as they are; a \r left at a line's end is dropped later as white
  // space.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

double ArgumentReader::Comparison(const std::string& op, const std::string& number, const std::string& command) const {
  if (op != "<" && op != "<=" && op != "=" && op != ">=" && op != ">")
    Fail(command + ": OP must be <, <=, =, >= or >, got " + Quote(op));
  return Number(number, command + ": NUMBER");
}

std::pair<std::string, std::string> ArgumentReader::Assignment(const std::string& text) const {
  // The first " = " splits, so "a = b = c" gives "a" and "b = c". The value is not trimmed, which
  // keeps its leading spaces.
  auto at = text.find(" = ");
  if (at != std::string::npos) return {Trim(text.substr(0, at)), text.substr(at + 3)};
  // The argument text arrives trimmed, so an empty value has lost its last space and ends in " =".
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, " =") == 0) return {Trim(text.substr(0, text.size() - 2)), ""};
  if (text == "=") return {"", ""};
  Fail(row_.verb + " needs " + row_.form);
}

std::string ArgumentReader::Unescape(const std::string& s) const {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (i + 1 == s.size()) Fail("a lone \\ at the end of the value");
    // Consumes the escaped character too, so two backslashes followed by n give one backslash and
    // the letter n, not a line break.
    char n = s[++i];
    if (n == 'n') out += '\n';
    else if (n == '\\') out += '\\';
    else if (n == 't') out += '\t';
    else Fail("unknown escape " + Quote(std::string("\\") + n));
  }
  return out;
}

std::size_t ArgumentReader::Choice() const {
  // The whole argument must equal a choice, case included; the result is its index in the row's
  // list.
  for (std::size_t i = 0; i < row_.choices.size(); ++i)
    if (rest_ == row_.choices[i]) return i;
  if (rest_.empty()) Fail(row_.verb + " needs " + OneOf(row_.choices));
  Fail(row_.verb + " takes " + OneOf(row_.choices) + ", not " + Quote(rest_));
}

// ---- parsing ----

Command ParseCommand(const std::string& rawLine, int lineNumber, const std::string& source) {
  const std::string prefix = source + ":" + std::to_string(lineNumber) + ": ";
  std::vector<std::string> words = Words(rawLine);
  if (words.empty()) throw ScriptError(prefix + "empty line");

  // The longest verb whose words open the line.
  const CommandSpec* found = nullptr;
  std::size_t foundWords = 0;
  std::size_t shared = 0;  // the most leading words any verb shares with the line
  for (const CommandSpec& row : CommandTable()) {
    std::vector<std::string> verb = Words(row.verb);
    std::size_t n = 0;
    while (n < verb.size() && n < words.size() && verb[n] == words[n]) ++n;
    shared = std::max(shared, n);
    // A longer verb replaces a shorter one, so "expect text" would win over a plain "expect"; on
    // equal length the earlier row stays.
    if (n == verb.size() && n > foundWords) {
      found = &row;
      foundWords = n;
    }
  }
  if (!found) {
    if (shared == 0) throw ScriptError(prefix + "unknown command " + Quote(words[0]) + " (help lists the commands)");
    // The line opens a group of commands ("expect", "expect pref") but names none of them.
    std::string group;
    // For "expect foo", shared is 1 and group is "expect"; the loop below collects the words that
    // may follow it, each once, and the error names them and "foo".
    for (std::size_t i = 0; i < shared; ++i) group += (i ? " " : "") + words[i];
    std::vector<std::string> next;
    for (const CommandSpec& row : CommandTable()) {
      std::vector<std::string> verb = Words(row.verb);
      if (verb.size() > shared && std::equal(words.begin(), words.begin() + static_cast<long>(shared), verb.begin()) &&
          std::find(next.begin(), next.end(), verb[shared]) == next.end())
        next.push_back(verb[shared]);
    }
    if (shared == words.size()) throw ScriptError(prefix + group + " needs " + OneOf(next));
    throw ScriptError(prefix + group + " takes " + OneOf(next) + ", not " + Quote(words[shared]));
  }

  Command c;
  c.line = lineNumber;
  // Points into the command table, which therefore has to stay in place as long as the command is
  // used.
  c.row = found;
  c.verb = found->verb;
  ArgumentReader args(*found, AfterWords(rawLine, foundWords), prefix);
  // A row without a parse function takes no arguments, and leftover text is an error rather than
  // ignored.
  if (found->parse) {
    found->parse(args, c);
  } else if (!args.Rest().empty()) {
    args.Fail(found->verb + " takes no arguments");
  }
  return c;
}

std::optional<Command> ParseLine(const std::string& line, int lineNumber, const std::string& source) {
  std::string t = Trim(line);
  // Only a # that opens the line starts a comment; later in the line it is part of the arguments.
  if (t.empty() || t[0] == '#') return std::nullopt;
  return ParseCommand(line, lineNumber, source);
}

std::vector<Command> ParseScript(const std::string& text, const std::string& source) {
  std::vector<Command> out;
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    // The number goes up for blank and comment lines too, so messages match the lines of the file.
    if (std::optional<Command> command = ParseLine(line, ++n, source)) out.push_back(std::move(*command));
  }
  return out;
}

// ---- help ----

namespace {

std::string Usage(const CommandSpec& row) { return row.form.empty() ? row.verb : row.verb + " " + row.form; }

}  // namespace

std::string HelpText() {
  std::size_t width = 0;
  // The widest usage sets the column, so the summaries line up whatever rows the table has.
  for (const CommandSpec& row : CommandTable()) width = std::max(width, Usage(row).size());
  std::ostringstream out;
  out << "Commands (help COMMAND shows one in full; Tab completes commands, paths and keys):\n";
  for (const CommandSpec& row : CommandTable())
    out << "  " << std::left << std::setw(static_cast<int>(width)) << Usage(row) << "  " << row.summary
        << "  e.g. " << row.example << '\n';
  out << "PATH: object names joined by \"/\" from a root, or one name found anywhere (active first);\n"
         "names may contain spaces and are never quoted. A script runs one command a line; # starts a comment.\n"
         "Console: Ctrl-C clears the line or stops the running command; Ctrl-D or quit saves and leaves.\n";
  return out.str();
}

std::optional<std::string> HelpText(const std::string& topic) {
  std::vector<std::string> asked = Words(topic);
  std::ostringstream out;
  bool any = false;
  for (const CommandSpec& row : CommandTable()) {
    std::vector<std::string> verb = Words(row.verb);
    // The topic matches as leading words, so "expect" shows each verb that begins with it. The
    // size test must come before std::equal, which would otherwise read past a shorter verb. An
    // empty topic matches nothing.
    if (asked.empty() || asked.size() > verb.size() || !std::equal(asked.begin(), asked.end(), verb.begin())) continue;
    if (any) out << '\n';
    any = true;
    out << Usage(row) << "\n  " << row.summary << '\n';
    if (!row.details.empty()) out << "  " << row.details << '\n';
    if (row.completes == Completes::Choice) out << "  one of: " << OneOf(row.choices) << '\n';
    out << "  example: " << row.example << '\n';
  }
  if (!any) return std::nullopt;
  return out.str();
}

// ---- running ----

engine::Engine& ScriptContext::engine() { return session.engine(); }

engine::GameObject& ScriptContext::Object(const std::string& path) {
  engine::Engine& e = engine();
  // A slash makes it a path from a root; a bare name is searched for anywhere.
  engine::GameObject* o = path.find('/') != std::string::npos ? e.FindPath(path) : e.FindAny(path);
  if (!o) throw CommandFailed("no object " + Quote(path));
  return *o;
}

// Status 0 is success, 1 a failed expectation and 2 any other failure. ExpectationFailed is caught
// first so that the general handler does not turn it into a 2.
RunResult ScriptRunner::RunOne(const Command& c) {
  try {
    if (!c.row || !c.row->run) throw CommandFailed("command " + Quote(c.verb) + " cannot run");
    c.row->run(context_, c);
  } catch (const ExpectationFailed& f) {
    err_ << source_ << ":" << c.line << ": " << f.what() << '\n';
    return {1, context_.quit};
  } catch (const std::exception& f) {
    err_ << source_ << ":" << c.line << ": " << f.what() << '\n';
    return {2, context_.quit};
  }
  // Reached only on success, so a failed command announces no pop-up; the next successful one does
  // if it is still open.
  Announce();
  // Quitting can come from the script or from the host, and either one ends the run.
  return {0, context_.quit || context_.host.QuitRequested()};
}

void ScriptRunner::Announce() { popups_.Check(context_.engine(), context_.out); }

RunResult ScriptRunner::Run(const std::vector<Command>& commands) {
  for (const Command& c : commands) {
    RunResult r = RunOne(c);
    // The first failure or quit ends the script, and the commands after it are not run.
    if (r.status != 0 || r.quit) return r;
  }
  return {0, false};
}

}  // namespace app
