#pragma once
// The parse and run functions of the script commands that see and drive the scene's objects; their
// rows are in the command table (script_commands.cpp), documented with the rest in script.h:
//   press PATH | buttons          click a button (only if active and interactable) / list them
//   down PATH | up PATH           pointer down / up on an object, where the pointer is
//   pointer X Y                   move the pointer to screen pixel (X, Y)
//   tilt X                        the device's tilt, -1..1 (Application::tilt)
//   text PATH | tree [PATH]       print an object's text / the object tree
//   scene                         print the active scene's index and name
//   expect text PATH = VALUE | expect active PATH | expect inactive PATH | expect scene INDEX
#include "app/script.h"

namespace app {

void ParsePath(const ArgumentReader& a, Command& c);
void ParseButton(const ArgumentReader& a, Command& c);
void ParseOptionalPath(const ArgumentReader& a, Command& c);
void ParseExpectText(const ArgumentReader& a, Command& c);
void ParseExpectScene(const ArgumentReader& a, Command& c);
void ParsePointerMove(const ArgumentReader& a, Command& c);
void ParseTilt(const ArgumentReader& a, Command& c);

void RunPress(ScriptContext& s, const Command& c);
void RunPointer(ScriptContext& s, const Command& c);  // down or up, by c.verb
void RunMovePointer(ScriptContext& s, const Command& c);
void RunTilt(ScriptContext& s, const Command& c);
void RunButtons(ScriptContext& s, const Command& c);
void RunText(ScriptContext& s, const Command& c);
void RunTree(ScriptContext& s, const Command& c);
void RunScene(ScriptContext& s, const Command& c);
void RunExpectText(ScriptContext& s, const Command& c);
void RunExpectActive(ScriptContext& s, const Command& c);  // active or inactive, by c.verb
void RunExpectScene(ScriptContext& s, const Command& c);

}  // namespace app
