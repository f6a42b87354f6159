#pragma once
// The interactive console of `nightlane play`: one command a line from standard input, run at
// once; a bad line is reported and the console goes on. With stdin and stdout on a terminal the
// line editor (line_editor.h) gives history and Tab completion; otherwise lines are read plainly,
// and libedit is never touched.
#include <iosfwd>

namespace app {

class ScriptRunner;

// Runs until quit, the game quitting, the end of input (Ctrl-D) or a signal that ends the run
// (stop_signals.h). On a terminal, Ctrl-C interrupts the running command (the console says so and
// prompts again) or clears the line being typed. Returns the exit status: 0.
int RunConsole(ScriptRunner& runner, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace app
