#include "app/race_commands.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/racing/race_handler.h"

namespace app {

namespace {

using racing::RaceHandler;

std::string StateOf(const RaceHandler& race) {
  return race.paused() ? "paused" : RaceHandler::StateName(race.state());
}

bool IsState(const std::string& s) {
  return s == "waiting" || s == "racing" || s == "paused" || s == "crashed" || s == "game over";
}

bool Compare(double actual, const std::string& op, double wanted) {
  if (op == "<") return actual < wanted;
  if (op == "<=") return actual <= wanted;
  if (op == "=") return actual == wanted;
  if (op == ">=") return actual >= wanted;
  return actual > wanted;
}

}  // namespace

bool ParseRaceCommand(const std::string& verb, const std::string& rest, Command& c,
                      const std::function<void(const std::string&)>& fail) {
  if (verb == "race" || verb == "score") {
    if (!rest.empty()) fail(verb + " takes no arguments");
    c.verb = verb;
    return true;
  }
  if (verb != "expect") return false;
  const auto space = rest.find(' ');
  const std::string kind = rest.substr(0, space);
  const std::string arg = space == std::string::npos ? "" : rest.substr(space + 1);
  if (kind == "race") {
    if (!IsState(arg)) fail("expect race needs a STATE: waiting, racing, paused, crashed or game over");
    c.verb = "expect race";
    c.value = arg;
    return true;
  }
  if (kind == "score") {
    std::istringstream in(arg);
    std::string op, number, extra;
    in >> op >> number >> extra;
    if (op != "<" && op != "<=" && op != "=" && op != ">=" && op != ">")
      fail("expect score needs OP NUMBER with OP <, <=, =, >= or >, e.g. expect score > 100");
    auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), c.number);
    if (number.empty() || ec != std::errc() || p != number.data() + number.size() || !std::isfinite(c.number) ||
        !extra.empty())
      fail("expect score: NUMBER must be a number, got \"" + number + (extra.empty() ? "" : " " + extra) + "\"");
    c.verb = "expect score";
    c.words = {op};
    return true;
  }
  return false;
}

std::optional<HighwayOutcome> RunRaceCommand(const Command& c, engine::Engine& e, std::ostream& out) {
  using Kind = HighwayOutcome::Kind;
  if (c.verb != "race" && c.verb != "score" && c.verb != "expect race" && c.verb != "expect score") return std::nullopt;
  const RaceHandler* race = e.FindObjectOfType<RaceHandler>();
  if (!race) return HighwayOutcome{Kind::CommandFailed, "no race: the loaded scene has no race handler"};
  if (c.verb == "race") {
    out << StateOf(*race) << ' ' << racing::ModeName(race->mode()) << " score " << race->Score() << " speed "
        << static_cast<int>(race->SpeedKmh()) << " km/h";
    if (race->mode() == racing::RaceMode::TimeAttack) out << " time left " << race->TimeLeft();
    out << '\n';
    return HighwayOutcome{};
  }
  if (c.verb == "score") {
    out << race->Score() << '\n';
    return HighwayOutcome{};
  }
  if (c.verb == "expect race") {
    if (StateOf(*race) != c.value)
      return HighwayOutcome{Kind::ExpectationFailed, "expect race " + c.value + ": the race is " + StateOf(*race)};
    return HighwayOutcome{};
  }
  if (!Compare(race->Score(), c.words[0], c.number)) {
    std::ostringstream msg;
    msg << "expect score " << c.words[0] << ' ' << c.number << ": it is " << race->Score();
    return HighwayOutcome{Kind::ExpectationFailed, msg.str()};
  }
  return HighwayOutcome{};
}

}  // namespace app
