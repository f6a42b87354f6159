#pragma once
// The parse and run functions of the script commands on sound; their rows are in the command table
// (script_commands.cpp), documented with the rest in script.h:
//   sounds                       print what plays: one line per playing source (enabled order),
//                                "PATH: CLIP volume V pitch P[ loop][ music][ 3d][ held]", then
//                                "listener volume V[ paused]; sound N% music N%[; muted]";
//                                "nothing plays" before the listener line when nothing does
//   expect playing CLIP          fail unless a source plays CLIP / expect silent CLIP: unless none does
//   audio pause on|off           the listener's global pause (the race's pause sets it too)
//   audio volume V               the listener's global volume, 0..1
// Headless, a source plays from Play() to Stop(); the window also ends one-shots that played out.
#include "app/script.h"

namespace app {

void ParseClip(const ArgumentReader& a, Command& c);
void ParseAudioPause(const ArgumentReader& a, Command& c);
void ParseAudioVolume(const ArgumentReader& a, Command& c);

void RunSounds(ScriptContext& s, const Command& c);
void RunExpectPlaying(ScriptContext& s, const Command& c);
void RunExpectSilent(ScriptContext& s, const Command& c);
void RunAudioPause(ScriptContext& s, const Command& c);
void RunAudioVolume(ScriptContext& s, const Command& c);

}  // namespace app
