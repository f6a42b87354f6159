/*
 * Lets scripts print or check the state and score of the race in the loaded scene. The parse
 * functions validate the argument text and fill the command's value, number and words, which the
 * matching run functions rely on. Each run looks up the race handler afresh and throws
 * CommandFailed when the scene has none.
 */
#include "app/race_commands.h"

#include <iomanip>
#include <ostream>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/racing/race_handler.h"

namespace app {

namespace {

using racing::RaceHandler;

const RaceHandler& Race(ScriptContext& s) {
  const RaceHandler* race = s.engine().FindObjectOfType<RaceHandler>();
  if (!race) throw CommandFailed("no race: the loaded scene has no race handler");
  return *race;
}

// Paused hides the underlying state, so expecting "racing" fails while a race is paused.
std::string StateOf(const RaceHandler& race) {
  return race.paused() ? "paused" : RaceHandler::StateName(race.state());
}


}  // namespace

void ParseExpectRace(const ArgumentReader& a, Command& c) {
  a.Choice();  // fails naming the states
  c.value = a.Rest();
}

// Splits at white space, so "> 100" works but ">100" is read whole as the operator and refused.
void ParseExpectScore(const ArgumentReader& a, Command& c) {
  std::istringstream in(a.Need());
  std::string op, number, extra;
  in >> op >> number >> extra;
  c.number = a.Comparison(op, number, "expect score");
  if (!extra.empty()) a.Fail("expect score takes OP NUMBER only, not " + Quote(extra));
  c.words = {op};
}

void RunRace(ScriptContext& s, const Command&) {
  const RaceHandler& race = Race(s);
  std::ostringstream line;
  // One decimal applies to the floating-point values, while the cast cuts the speed: 99.9 km/h
  // prints as 99.
  line << std::fixed << std::setprecision(1) << StateOf(race) << ' ' << racing::ModeName(race.mode()) << " score "
       << race.Score() << " speed " << static_cast<int>(race.SpeedKmh()) << " km/h distance " << race.Distance()
       << " m lane " << race.PlayerLane();
  // A negative amount means there is no nitrous; 0 is still printed as a level, and 0.5 gives
  // "50.0%".
  if (const float nitrous = race.Nitrous(); nitrous >= 0) line << " nitrous " << nitrous * 100 << '%';
  else line << " nitrous none";
  if (race.mode() == racing::RaceMode::TimeAttack) line << " time left " << race.TimeLeft() << " s";
  if (race.mode() == racing::RaceMode::Bomb) {
    if (!race.BombArmed()) line << " bomb not armed";
    else line << " bomb " << race.BombCountdown() << " s";
  }
  s.out << line.str() << '\n';
}

void RunScore(ScriptContext& s, const Command&) { s.out << Race(s).Score() << '\n'; }

void RunExpectRace(ScriptContext& s, const Command& c) {
  const RaceHandler& race = Race(s);
  if (StateOf(race) != c.value) throw ExpectationFailed("expect race " + c.value + ": the race is " + StateOf(race));
}

void RunExpectScore(ScriptContext& s, const Command& c) {
  const int score = Race(s).Score();
  // words[0] is the operator, already checked by ParseExpectScore.
  if (!CompareNumbers(score, c.words[0], c.number)) {
    std::ostringstream msg;
    msg << "expect score " << c.words[0] << ' ' << c.number << ": it is " << score;
    throw ExpectationFailed(msg.str());
  }
}

}  // namespace app
