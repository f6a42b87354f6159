#pragma once
// The parse and run functions of the script commands of the run itself; their rows are in the
// command table (script_commands.cpp), documented with the rest in script.h:
//   wait SECONDS | frames N                  advance game time
//   setting [KEY]                            print the settings in effect
//   expect pref int KEY = N | expect pref string KEY = VALUE | expect log TEXT
//   screenshot FILE | visible PATH | expect visible PATH OP FRACTION | help [COMMAND] | quit
#include "app/script.h"

namespace app {

void ParseWait(const ArgumentReader& a, Command& c);
void ParseFrames(const ArgumentReader& a, Command& c);
void ParseExpectPrefInt(const ArgumentReader& a, Command& c);
void ParseExpectPrefString(const ArgumentReader& a, Command& c);
void ParseText(const ArgumentReader& a, Command& c);
void ParseSettingKey(const ArgumentReader& a, Command& c);
void ParseHelpTopic(const ArgumentReader& a, Command& c);

void RunWait(ScriptContext& s, const Command& c);
void RunFrames(ScriptContext& s, const Command& c);
void RunSetting(ScriptContext& s, const Command& c);
void RunExpectPrefInt(ScriptContext& s, const Command& c);
void RunExpectPrefString(ScriptContext& s, const Command& c);
void RunExpectLog(ScriptContext& s, const Command& c);
void RunScreenshot(ScriptContext& s, const Command& c);
void ParseExpectVisible(const ArgumentReader& a, Command& c);
void RunVisible(ScriptContext& s, const Command& c);
void RunExpectVisible(ScriptContext& s, const Command& c);
void RunHelp(ScriptContext& s, const Command& c);
void RunQuit(ScriptContext& s, const Command& c);

}  // namespace app
