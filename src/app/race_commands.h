#pragma once
// The parse and run functions of the script commands that read the race on the highway; their rows
// are in the command table (script_commands.cpp), documented with the rest in script.h:
//   race                         print the race: "<state> <mode> score N speed N km/h [time left S]"
//   score                        print the score
//   expect race STATE            STATE waiting | racing | paused | crashed | game over
//   expect score OP NUMBER       OP < <= = >= >
// Each needs a loaded highway with its race handler (CommandFailed otherwise).
#include "app/script.h"

namespace app {

void ParseExpectRace(const ArgumentReader& a, Command& c);
void ParseExpectScore(const ArgumentReader& a, Command& c);

void RunRace(ScriptContext& s, const Command& c);
void RunScore(ScriptContext& s, const Command& c);
void RunExpectRace(ScriptContext& s, const Command& c);
void RunExpectScore(ScriptContext& s, const Command& c);

}  // namespace app
