#pragma once
// The parse and run functions of the script commands that see and drive the highway; their rows
// are in the command table (script_commands.cpp), documented with the rest in script.h:
//   position PATH                                 print the object's world position "x y z"
//   expect position PATH [local] AXIS OP NUMBER   AXIS x|y|z, OP < <= = >= >; world unless local
//   camera                                        print the live virtual camera's object name
//   expect camera NAME                            the live virtual camera's object is NAME
//   expect emission PATH = R G B A                the "_EmissionColor" of material 0 of the first
//                                                 renderer at or under PATH (exact floats)
//   expect color PATH = R G B A                   the same for its "_Color" (a car's paint)
//   expect mesh PATH = NAME                       the mesh of the first renderer at or under PATH
//   kill player                                   the player car dies (raises player-died)
#include "app/script.h"

namespace app {

void ParseExpectPosition(const ArgumentReader& a, Command& c);
void ParseExpectCamera(const ArgumentReader& a, Command& c);
void ParseExpectEmission(const ArgumentReader& a, Command& c);  // also expect color
void ParseExpectMesh(const ArgumentReader& a, Command& c);

void RunPosition(ScriptContext& s, const Command& c);
void RunExpectPosition(ScriptContext& s, const Command& c);
void RunCamera(ScriptContext& s, const Command& c);
void RunExpectCamera(ScriptContext& s, const Command& c);
void RunExpectEmission(ScriptContext& s, const Command& c);  // also expect color
void RunExpectMesh(ScriptContext& s, const Command& c);
void RunKillPlayer(ScriptContext& s, const Command& c);

}  // namespace app
