#pragma once
// The parse and run functions of the script commands that read the post-processing stack; their
// rows are in the command table (script_commands.cpp), documented with the rest in script.h:
//   post                   print the effects the stack runs on a frame now, in order
//                          ("Motion Blur, Bloom, Sharpen"; "none")
//   expect post EFFECTS    fail unless post would print EFFECTS
// Headless runs draw no frames: these run a small blank frame through the stack, which blends the
// volumes in play and runs what their settings enable, as a drawn frame would.
#include "app/script.h"

namespace app {

void ParseExpectPost(const ArgumentReader& a, Command& c);

void RunPost(ScriptContext& s, const Command& c);
void RunExpectPost(ScriptContext& s, const Command& c);

}  // namespace app
