#pragma once
// The script commands that see and drive the highway (documented with the rest in script.h):
//   position PATH                                 print the object's world position "x y z"
//   expect position PATH [local] AXIS OP NUMBER   AXIS x|y|z, OP < <= = >= >; world unless local
//   camera                                        print the live virtual camera's object name
//   expect camera NAME                            the live virtual camera's object is NAME
//   expect emission PATH = R G B A                the "_EmissionColor" of material 0 of the first
//                                                 renderer at or under PATH (exact floats)
//   kill player                                   the player car dies (raises player-died)
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/script.h"
#include "platform/engine/engine.h"

namespace app {

// Fills c and returns true when verb/rest is one of the commands above; calls fail (which throws)
// for a malformed one; false for any other command.
bool ParseHighwayCommand(const std::string& verb, const std::string& rest, Command& c,
                         const std::function<void(const std::string&)>& fail);

struct HighwayOutcome {
  enum class Kind { Held, ExpectationFailed, CommandFailed };
  Kind kind = Kind::Held;
  std::string message;
};

// Runs a command ParseHighwayCommand accepted; nullopt for any other verb.
std::optional<HighwayOutcome> RunHighwayCommand(const Command& c, engine::Engine& e, std::ostream& out);

}  // namespace app
