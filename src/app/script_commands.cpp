// The command table of the script language and the console: the one place a command is defined.
//
// Adding a command is one row in CommandTable() below:
//   {"verb words", "FORM", "one-line summary", "an example line", "details or empty",
//    Completes::..., {choices}, parse, run}
// - verb: one or more words; the parser picks the longest verb that opens a line.
// - parse: reads the rest of the line into the Command through the ArgumentReader (Need, Number,
//   Whole, Assignment, Unescape, Choice); every fault must surface here, so a script fails before
//   the game starts. nullptr: the command takes no arguments.
// - run: does it through the ScriptContext; throws ExpectationFailed (exit 1) or CommandFailed
//   (exit 2) with a message that names what was wrong (Quote() any text from the line).
// `help`, `help COMMAND` and Tab completion read the row; the table test in
// tests/app/script_test.cpp parses every example and checks help shows every row.
#include "app/highway_commands.h"
#include "app/object_commands.h"
#include "app/post_commands.h"
#include "app/race_commands.h"
#include "app/script.h"
#include "app/service_commands.h"
#include "app/session_commands.h"
#include "app/sound_commands.h"

namespace app {
namespace {

// Builds the rows that tie each verb to its help text, its Tab completion and a pair of plain
// function pointers, and hands them out as one shared constant table. A row's parse turns the text
// after the verb into a Command, and its run later acts on that Command through the ScriptContext,
// so whatever run needs from the line has to be stored in the Command. Building the rows also
// calls the two name functions of the service commands, which list the failure reasons from their
// enums. The table is built once, on first use, and callers share it by reference.
std::vector<CommandSpec> MakeTable() {
  using C = Completes;
  // Rows are filled by position in CommandSpec's field order. Five strings come first, so swapping
  // two of them still compiles and only shows up as wrong help or a wrong verb, while swapping
  // parse and run does not compile. Some rows share handlers: down and up both use RunPointer,
  // expect active and expect inactive both use RunExpectActive, and expect emission and expect
  // color share both functions. Run receives no table argument, so such a pair can differ only
  // through what the Command carries, its verb or row; check the shared handler before rewording
  // one of these verbs.
  return {
      {"wait", "SECONDS", "advance game time by SECONDS (whole 60 Hz steps)", "wait 0.5", "", C::Nothing, {}, ParseWait, RunWait},
      {"frames", "N", "run N frames", "frames 3", "", C::Nothing, {}, ParseFrames, RunFrames},
      {"press", "BUTTON", "click a button (only if active, interactable and not under a pop-up), by path, name or label",
       "press EnableMenu carSelectionMenu",
       "BUTTON is a path, an object's name, or the label it shows in any case (press garage). A name several "
       "buttons share, or that begins several names, lists their paths; a missing one the nearest. In the console "
       "the frames the press starts (a panel switch) run before the prompt returns. A button a pop-up covers "
       "fails as a tap on it would: it lands on the pop-up. buttons lists what can be pressed now.",
       C::Button, {}, ParseButton, RunPress},
      {"buttons", "", "list every control that can be pressed now: path, label, touch controls, window key", "buttons",
       "Touch controls (the HUD's GAS, BRAKE, ...) are held with down and up; \"key\" is the window's key for it.",
       C::Nothing, {}, nullptr, RunButtons},
      {"down", "PATH", "send pointer down to an object, where the pointer is", "down GAS", "", C::Object, {}, ParsePath, RunPointer},
      {"up", "PATH", "send pointer up to an object, where the pointer is", "up GAS", "", C::Object, {}, ParsePath, RunPointer},
      {"pointer", "X Y", "move the pointer to screen pixel (X, Y), counted from the bottom left", "pointer 960 540",
       "down and up happen where the pointer is; the garage's orbit drag follows it.", C::Nothing, {},
       ParsePointerMove, RunMovePointer},
      {"tilt", "X", "tilt the device: X from -1 (full left) through 0 (level) to 1 (full right)", "tilt -0.5",
       "With tilt steering (ControllerType other than 0) the highway's car steers by it; it stays until changed.",
       C::Nothing, {}, ParseTilt, RunTilt},
      {"text", "PATH", "print the text an object (or its first child with one) shows", "text currency",
       "Newlines print as \\n.", C::Object, {}, ParsePath, RunText},
      {"tree", "[PATH]", "print the object tree, or the subtree at PATH", "tree carSelectionMenu",
       "Inactive objects are marked (inactive); texts follow in quotes; a renderer shows its mesh and material "
       "[mesh NAME, material NAME, _Color R G B A].", C::Object, {}, ParseOptionalPath, RunTree},
      {"scene", "", "print the active scene's index and name", "scene", "", C::Nothing, {}, nullptr, RunScene},
      {"setting", "[KEY]", "print the settings in effect, or one of them", "setting remoteConfigUrl",
       "Without KEY: every key with its type, default and value.", C::SettingKey, {}, ParseSettingKey, RunSetting},
      {"expect text", "PATH = VALUE", "fail unless the object's text equals VALUE", "expect text currency = 5000",
       "VALUE takes \\n, \\t and \\\\ escapes; \"expect text PATH =\" expects an empty text.", C::Object, {},
       ParseExpectText, RunExpectText},
      {"expect active", "PATH", "fail unless the object is active in the hierarchy", "expect active carSelectionMenu", "",
       C::Object, {}, ParsePath, RunExpectActive},
      {"expect inactive", "PATH", "fail unless the object is inactive in the hierarchy", "expect inactive popupCanvas", "",
       C::Object, {}, ParsePath, RunExpectActive},
      {"expect scene", "INDEX", "fail unless the active scene has this build index", "expect scene 1",
       "0 is the splash, 1 the main menu.", C::Nothing, {}, ParseExpectScene, RunExpectScene},
      {"expect pref int", "KEY = N", "fail unless the stored int under KEY equals N", "expect pref int Currency = 5000",
       "", C::PrefKey, {}, ParseExpectPrefInt, RunExpectPrefInt},
      {"expect pref string", "KEY = VALUE", "fail unless the stored string under KEY equals VALUE",
       "expect pref string force_update = 0", "VALUE takes \\n, \\t and \\\\ escapes.", C::PrefKey, {},
       ParseExpectPrefString, RunExpectPrefString},
      {"expect log", "TEXT", "fail unless a line equal to TEXT was logged in this run",
       "expect log firebase callback called!!!!", "TEXT takes \\n, \\t and \\\\ escapes.", C::Nothing, {}, ParseText,
       RunExpectLog},
      {"store approve", "", "approve the purchase waiting in the sandbox store", "store approve", "", C::Nothing, {},
       nullptr, RunStoreApprove},
      {"store cancel", "", "cancel the waiting purchase (UserCancelled)", "store cancel", "", C::Nothing, {}, nullptr, RunStoreCancel},
      {"store fail", "REASON", "fail the waiting purchase with REASON", "store fail PaymentDeclined", "", C::Choice,
       PurchaseFailureNames(), ParsePurchaseFailure, RunStoreFail},
      {"store init-fail", "REASON", "make the store's next (or current) initialisation fail with REASON",
       "store init-fail AppNotKnown", "", C::Choice, InitFailureNames(), ParseInitFailure, RunStoreInitFail},
      {"ads primary", "finished|skipped|failed|none", "what the primary network's next video reports (none: no video ready)",
       "ads primary finished", "", C::Choice, {"finished", "skipped", "failed", "none"}, ParsePrimaryFill, RunPrimaryAds},
      {"ads secondary", "loaded|empty|reward", "complete the secondary network's load (loaded, empty) or reward the showing video",
       "ads secondary loaded", "", C::Choice, {"loaded", "empty", "reward"}, ParseSecondaryOutcome, RunSecondaryAds},
      {"push", "MESSAGE_ID key=value ...", "deliver a push message with its data", "push m-1 offer=coins", "", C::Nothing,
       {}, ParsePush, RunPush},
      // The highway (highway_commands.cpp).
      {"position", "PATH", "print the object's world position \"x y z\"", "position StreetHatch (Clone)", "", C::Object, {},
       ParsePath, RunPosition},
      {"expect position", "PATH [local] AXIS OP NUMBER", "fail unless the object's position along AXIS compares with NUMBER",
       "expect position StreetHatch (Clone) z > 200",
       "AXIS is x, y or z; OP is <, <=, =, >= or >; the world position unless local.", C::Object, {},
       ParseExpectPosition, RunExpectPosition},
      {"camera", "", "print the live virtual camera's object name", "camera", "", C::Nothing, {}, nullptr, RunCamera},
      {"expect camera", "NAME", "fail unless the live virtual camera's object is NAME", "expect camera tpsCamera", "",
       C::Object, {}, ParseExpectCamera, RunExpectCamera},
      {"expect emission", "PATH = R G B A", "fail unless \"_EmissionColor\" of the first renderer at or under PATH is R G B A",
       "expect emission tailLightMesh = 5 0 0 5", "Material 0 of the renderer; exact floats.", C::Object, {},
       ParseExpectEmission, RunExpectEmission},
      {"expect color", "PATH = R G B A", "fail unless \"_Color\" of the first renderer at or under PATH is R G B A",
       "expect color StreetHatch (Clone) = 0.72 0.05 0.08 1",
       "Material 0 of the renderer (a car's body: its paint); exact floats. tree shows materials and meshes.",
       C::Object, {}, ParseExpectEmission, RunExpectEmission},
      {"expect mesh", "PATH = NAME", "fail unless the first renderer at or under PATH draws the mesh NAME",
       "expect mesh wheelFrontLeft = Wheel_Sport", "A renderer with no mesh is a plain box.", C::Object, {},
       ParseExpectMesh, RunExpectMesh},
      {"post", "", "print the effects the post-processing stack runs now, in order", "post",
       "e.g. \"Motion Blur, Bloom, Sharpen\" or \"none\"; the options' BLOOM and MOTION BLUR switch two of them.",
       C::Nothing, {}, nullptr, RunPost},
      {"expect post", "EFFECTS", "fail unless post would print EFFECTS", "expect post Bloom, Sharpen", "", C::Nothing,
       {}, ParseExpectPost, RunExpectPost},
      {"kill player", "", "the player car dies (its player-died event is raised)", "kill player", "", C::Nothing, {},
       nullptr, RunKillPlayer},
      {"screenshot", "FILE", "write the window's frame as a PNG (nightlane window only)", "screenshot menu.png",
       "In `nightlane play` there is no frame: the line fails.", C::Nothing, {}, ParsePath, RunScreenshot},
      {"visible", "PATH", "print the share of the window's pixels where PATH (or anything under it) is nearest",
       "visible StreetHatch (Clone)", "0 to 1, from an object-id pass of the current frame; nightlane window only.", C::Object, {},
       ParsePath, RunVisible},
      {"expect visible", "PATH OP FRACTION", "fail unless the share of pixels PATH covers compares with FRACTION",
       "expect visible tailLightMesh > 0.001", "OP is <, <=, =, >= or >; FRACTION 0 to 1; nightlane window only.",
       C::Object, {}, ParseExpectVisible, RunExpectVisible},
      // The race (race_commands.cpp).
      {"race", "", "print the race: state, mode, score, speed, distance, lane, nitrous, and the time left (time attack) or the bomb's countdown (bomb), one decimal", "race", "",
       C::Nothing, {}, nullptr, RunRace},
      {"score", "", "print the race's score", "score", "", C::Nothing, {}, nullptr, RunScore},
      {"expect race", "STATE", "fail unless the race is in STATE", "expect race game over", "", C::Choice,
       {"waiting", "racing", "paused", "crashed", "game over"}, ParseExpectRace, RunExpectRace},
      {"expect score", "OP NUMBER", "fail unless the race's score compares with NUMBER", "expect score > 500",
       "OP is <, <=, =, >= or >.", C::Nothing, {}, ParseExpectScore, RunExpectScore},
      // Sound (sound_commands.cpp).
      {"sounds", "", "print the audio sources that play and the listener's volume and pause", "sounds",
       "One line per source: PATH: CLIP volume V pitch P, then loop, music, 3d (fades with distance) and held (by the "
       "listener's pause) where they apply.",
       C::Nothing, {}, nullptr, RunSounds},
      {"expect playing", "CLIP", "fail unless an audio source plays CLIP", "expect playing engine_note", "", C::Nothing,
       {}, ParseClip, RunExpectPlaying},
      {"expect silent", "CLIP", "fail if an audio source plays CLIP", "expect silent crash", "", C::Nothing, {},
       ParseClip, RunExpectSilent},
      {"audio pause", "on|off", "pause or resume the audio listener (sources that ignore it play on)", "audio pause on",
       "", C::Choice, {"on", "off"}, ParseAudioPause, RunAudioPause},
      {"audio volume", "V", "set the audio listener's volume, 0..1 (sources that ignore it keep theirs)",
       "audio volume 0.5", "", C::Nothing, {}, ParseAudioVolume, RunAudioVolume},
      {"help", "[COMMAND]", "list the commands, or show one in full", "help expect", "", C::CommandName, {},
       ParseHelpTopic, RunHelp},
      {"quit", "", "end the run (the store saves)", "quit",
       "In the console Ctrl-D does the same; Ctrl-C clears the line, or stops the command that runs.", C::Nothing, {},
       nullptr, RunQuit},
  };
}

}  // namespace

// Callers get the table itself, not a copy, which matters because Command::row is a bare pointer
// and ArgumentReader keeps a bare reference to a CommandSpec. Bind the result to a const
// reference: a plain auto variable would copy every row, and pointers taken into that copy would
// dangle once it went out of scope. The order of the choices in a row is also part of the
// contract, since ArgumentReader::Choice() returns an index: for ads primary, "none" is index 3,
// and ParsePrimaryFill looks up its fourth entry with it.
const std::vector<CommandSpec>& CommandTable() {
  // A function-local static is built on the first call, so code that runs during another file's
  // static initialisation still gets a complete table, and the language guarantees one
  // initialisation even if threads race to it. MakeTable must not call CommandTable(), directly or
  // through a function it runs while building, because re-entering the initialisation is undefined
  // behaviour. Handlers such as RunHelp are only stored as addresses at this point, so they are
  // free to read the table later. Being const, the vector cannot grow, and so its rows keep their
  // addresses.
  static const std::vector<CommandSpec> table = MakeTable();
  // The reference stays valid until static objects are destroyed at exit, so commands parsed long
  // before they run can keep pointing at their rows. A destructor of another static object should
  // not count on the table still being there.
  return table;
}

}  // namespace app
