#pragma once
// The script commands that read the race on the highway (documented with the rest in script.h):
//   race                         print the race: "<state> <mode> score N speed N km/h time left S"
//   score                        print the score
//   expect race STATE            STATE waiting | racing | paused | crashed | game over
//   expect score OP NUMBER       OP < <= = >= >
// Each needs a highway with its race handler loaded.
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/highway_commands.h"
#include "app/script.h"
#include "platform/engine/engine.h"

namespace app {

// Fills c and returns true when verb/rest is one of the commands above; calls fail (which throws)
// for a malformed one; false for any other command.
bool ParseRaceCommand(const std::string& verb, const std::string& rest, Command& c,
                      const std::function<void(const std::string&)>& fail);

// Runs a command ParseRaceCommand accepted; nullopt for any other verb.
std::optional<HighwayOutcome> RunRaceCommand(const Command& c, engine::Engine& e, std::ostream& out);

}  // namespace app
