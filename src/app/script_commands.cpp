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
#include <algorithm>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "app/highway_commands.h"
#include "app/race_commands.h"
#include "app/script.h"
#include "app/settings_listing.h"
#include "app/sound_commands.h"
#include "content/default_settings.h"
#include "platform/engine/engine.h"
#include "platform/services/push_local_client.h"
#include "platform/services/sandbox_ads.h"
#include "platform/services/sandbox_store.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/widgets.h"

namespace app {
namespace {

// Beyond this a double no longer tells whole numbers apart.
constexpr double kMaxFrames = 9007199254740992.0;  // 2^53

// How printed texts and tree labels show special characters (one line per text).
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else if (c == '\0') out += "\\0";
    else out += c;
  }
  return out;
}

// A path or key as a message shows it: as typed when short and printable, else quoted and cut.
std::string Name(const std::string& text) {
  bool plain = text.size() <= kQuoteLimit &&
               std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
  return plain ? text : Quote(text);
}

// The text an object shows: its own Text, else the first Text among its children.
ui::Text* TextOf(engine::GameObject& o) {
  if (auto* t = o.GetComponent<ui::Text>()) return t;
  return o.GetComponentInChildren<ui::Text>(true);
}

std::string TextAt(ScriptContext& s, const std::string& path) {
  ui::Text* t = TextOf(s.Object(path));
  if (!t) throw CommandFailed(Quote(path) + " shows no text");
  return t->text;
}

void PrintTree(std::ostream& out, engine::GameObject& o, int depth) {
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.name();
  if (!o.activeSelf()) out << " (inactive)";
  if (auto* t = o.GetComponent<ui::Text>()) out << " \"" << Escape(t->text) << "\"";
  out << '\n';
  for (engine::Transform* child : o.transform().children()) PrintTree(out, child->gameObject(), depth + 1);
}

std::string FullPath(engine::GameObject& o) {
  std::string path = o.name();
  for (engine::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

bool Pressable(engine::GameObject& o) {
  auto* button = o.GetComponent<ui::Button>();
  return button && o.activeInHierarchy() && button->enabled() && button->IsInteractable();
}

void ListButtons(std::ostream& out, engine::GameObject& o, int& count) {
  if (!o.activeInHierarchy()) return;
  if (Pressable(o)) {
    ++count;
    out << FullPath(o);
    if (ui::Text* label = o.GetComponentInChildren<ui::Text>(false)) out << "  \"" << Escape(label->text) << "\"";
    out << '\n';
  }
  for (engine::Transform* child : o.transform().children()) ListButtons(out, child->gameObject(), count);
}

// ---- parse functions ----

void ParsePath(const ArgumentReader& a, Command& c) { c.path = a.Need(); }
void ParseButton(const ArgumentReader& a, Command& c) {
  if (a.Rest().empty()) a.Fail("press needs PATH (buttons lists what can be pressed now)");
  c.path = a.Rest();
}
void ParseOptionalPath(const ArgumentReader& a, Command& c) { c.path = a.Rest(); }

void ParseWait(const ArgumentReader& a, Command& c) {
  c.number = a.Number(a.Need(), "wait SECONDS");
  if (c.number < 0) a.Fail("wait cannot go back in time");
}

void ParseFrames(const ArgumentReader& a, Command& c) {
  c.number = a.Number(a.Need(), "frames N");
  if (c.number < 0) a.Fail("frames cannot go back in time");
  c.number = a.Whole(a.Rest(), "frames N", 0, kMaxFrames);
}

void ParseExpectText(const ArgumentReader& a, Command& c) {
  auto [path, value] = a.Assignment(a.Need());
  if (path.empty()) a.Fail("expect text needs a PATH");
  c.path = path;
  c.value = a.Unescape(value);
}

void ParseExpectScene(const ArgumentReader& a, Command& c) {
  c.number = a.Whole(a.Need(), "INDEX", 0, std::numeric_limits<int>::max());
}

void ParseExpectPrefInt(const ArgumentReader& a, Command& c) {
  auto [key, value] = a.Assignment(a.Need());
  if (key.empty()) a.Fail("expect pref int needs a KEY");
  c.path = key;
  std::string n = value;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  while (!n.empty() && n.front() == ' ') n.erase(n.begin());
  c.number = a.Whole(n, "N", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void ParseExpectPrefString(const ArgumentReader& a, Command& c) {
  auto [key, value] = a.Assignment(a.Need());
  if (key.empty()) a.Fail("expect pref string needs a KEY");
  c.path = key;
  c.value = a.Unescape(value);
}

void ParseText(const ArgumentReader& a, Command& c) { c.value = a.Unescape(a.Need()); }

void ParsePurchaseFailure(const ArgumentReader& a, Command& c) {
  std::optional<services::PurchaseFailureReason> reason = services::ParsePurchaseFailureReason(a.Rest());
  if (!reason) a.Choice();  // fails naming the reasons
  c.outcome = *reason;
}

void ParseInitFailure(const ArgumentReader& a, Command& c) {
  std::optional<services::InitializationFailureReason> reason = services::ParseInitializationFailureReason(a.Rest());
  if (!reason) a.Choice();
  c.outcome = *reason;
}

void ParsePrimaryFill(const ArgumentReader& a, Command& c) {
  static const std::optional<services::ShowResult> kFills[] = {services::ShowResult::Finished, services::ShowResult::Skipped,
                                                               services::ShowResult::Failed, std::nullopt};
  c.outcome = PrimaryAdFill{kFills[a.Choice()]};
}

void ParseSecondaryOutcome(const ArgumentReader& a, Command& c) {
  static const SecondaryAdOutcome kOutcomes[] = {SecondaryAdOutcome::Loaded, SecondaryAdOutcome::Empty,
                                                 SecondaryAdOutcome::Reward};
  c.outcome = kOutcomes[a.Choice()];
}

void ParsePush(const ArgumentReader& a, Command& c) {
  std::string rest = a.Need();
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    std::size_t start = i;
    while (i < rest.size() && rest[i] != ' ') ++i;
    if (i > start) c.words.push_back(rest.substr(start, i - start));
  }
  for (std::size_t w = 1; w < c.words.size(); ++w)
    if (c.words[w].find('=') == std::string::npos) a.Fail("push data must be key=value, got " + Quote(c.words[w]));
}

// A pointer position is a float of the engine; far beyond any screen is a typo, not a place.
constexpr double kMaxPointer = 1e6;

void ParsePointerMove(const ArgumentReader& a, Command& c) {
  std::istringstream in(a.Need());
  std::vector<std::string> xy;
  for (std::string w; in >> w;) xy.push_back(w);
  if (xy.size() != 2) a.Fail("pointer needs X Y");
  c.number = a.Number(xy[0], "pointer X");
  c.number2 = a.Number(xy[1], "pointer Y");
  for (double v : {c.number, c.number2})
    if (v < -kMaxPointer || v > kMaxPointer) a.Fail("pointer X and Y must be between -1000000 and 1000000");
}

void ParseSettingKey(const ArgumentReader& a, Command& c) {
  c.path = a.Rest();
  if (!c.path.empty() && !content::DefaultSettings().Has(c.path)) a.Fail("no setting " + Quote(c.path) + " (setting lists them)");
}

void ParseHelpTopic(const ArgumentReader& a, Command& c) {
  c.path = a.Rest();
  if (!c.path.empty() && !HelpText(c.path)) a.Fail("no command " + Quote(c.path) + " (help lists the commands)");
}

// ---- run functions ----

void RunPress(ScriptContext& s, const Command& c) {
  engine::GameObject& o = s.Object(c.path);
  auto* button = o.GetComponent<ui::Button>();
  if (!button) throw CommandFailed(Quote(c.path) + " is not a button");
  if (!o.activeInHierarchy()) throw CommandFailed("button " + Quote(c.path) + " is not active");
  if (!button->IsInteractable()) throw CommandFailed("button " + Quote(c.path) + " is not interactable");
  button->Press();
}

void RunPointer(ScriptContext& s, const Command& c) {
  engine::GameObject& o = s.Object(c.path);
  bool down = c.verb == "down";
  const ui::PointerEventData at{s.engine().app().pointerPosition};
  int n = down ? ui::SendPointerDown(o, at) : ui::SendPointerUp(o, at);
  if (n == 0) throw CommandFailed(Quote(c.path) + " takes no pointer " + c.verb);
}

void RunButtons(ScriptContext& s, const Command&) {
  int count = 0;
  for (engine::GameObject* root : s.engine().RootObjects()) ListButtons(s.out, *root, count);
  if (count == 0) s.out << "(no button can be pressed now)\n";
}

void RunTree(ScriptContext& s, const Command& c) {
  if (c.path.empty()) {
    for (engine::GameObject* root : s.engine().RootObjects()) PrintTree(s.out, *root, 0);
  } else {
    PrintTree(s.out, s.Object(c.path), 0);
  }
}

void RunSetting(ScriptContext& s, const Command& c) {
  const engine::Settings& effective = s.engine().settings();
  if (c.path.empty()) {
    PrintSettings(content::DefaultSettings(), effective, s.out);
  } else {
    auto it = effective.All().find(c.path);
    if (it == effective.All().end()) throw CommandFailed("no setting " + Quote(c.path));
    s.out << c.path << " = " << FormatSettingValue(it->second) << '\n';
  }
}

void RunExpectText(ScriptContext& s, const Command& c) {
  std::string actual = TextAt(s, c.path);
  if (actual != c.value)
    throw ExpectationFailed("expect text " + Name(c.path) + ": expected " + Quote(c.value) + ", got " + Quote(actual));
}

void RunExpectActive(ScriptContext& s, const Command& c) {
  bool want = c.verb == "expect active";
  if (s.Object(c.path).activeInHierarchy() != want)
    throw ExpectationFailed(c.verb + " " + Name(c.path) + ": it is " + (want ? "inactive" : "active"));
}

void RunExpectScene(ScriptContext& s, const Command& c) {
  engine::Engine& e = s.engine();
  int actual = e.scenes().activeSceneIndex();
  if (actual != static_cast<int>(c.number))
    throw ExpectationFailed("expect scene: expected " + std::to_string(static_cast<int>(c.number)) + ", the active scene is " +
                            std::to_string(actual) + " (" + e.scenes().activeSceneName() + ")");
}

void RunExpectPrefInt(ScriptContext&, const Command& c) {
  if (!store::Prefs::HasKey(c.path)) throw ExpectationFailed("expect pref int " + Name(c.path) + ": no value is stored");
  int actual = store::Prefs::GetInt(c.path);
  if (actual != static_cast<int>(c.number))
    throw ExpectationFailed("expect pref int " + Name(c.path) + ": expected " + std::to_string(static_cast<int>(c.number)) +
                            ", stored " + std::to_string(actual));
}

void RunExpectPrefString(ScriptContext&, const Command& c) {
  if (!store::Prefs::HasKey(c.path)) throw ExpectationFailed("expect pref string " + Name(c.path) + ": no value is stored");
  std::string actual = store::Prefs::GetString(c.path);
  if (actual != c.value)
    throw ExpectationFailed("expect pref string " + Name(c.path) + ": expected " + Quote(c.value) + ", stored " + Quote(actual));
}

void RunExpectLog(ScriptContext& s, const Command& c) {
  if (!s.session.Logged(c.value)) throw ExpectationFailed("expect log: no line " + Quote(c.value) + " was logged");
}

void NeedWaiting(bool answered, const Command& c) {
  if (!answered) throw CommandFailed(c.verb + ": no purchase is waiting");
}

void RunSecondaryAds(ScriptContext& s, const Command& c) {
  services::SandboxRewardedVideo& video = s.session.secondaryAds();
  switch (std::get<SecondaryAdOutcome>(c.outcome)) {
    case SecondaryAdOutcome::Loaded: video.CompleteLoad(services::SandboxRewardedVideo::LoadOutcome::Video); break;
    case SecondaryAdOutcome::Empty: video.CompleteLoad(services::SandboxRewardedVideo::LoadOutcome::Nothing); break;
    case SecondaryAdOutcome::Reward:
      if (!video.FinishShowing()) throw CommandFailed("ads secondary reward: no video is showing");
      video.WaitIdle();  // the next line sees the reward's effects
      break;
  }
}

void RunPush(ScriptContext& s, const Command& c) {
  std::map<std::string, std::string> data;
  for (std::size_t i = 1; i < c.words.size(); ++i) {
    auto eq = c.words[i].find('=');
    data[c.words[i].substr(0, eq)] = c.words[i].substr(eq + 1);
  }
  s.session.push().Deliver(c.words[0], data);
}

void RunHelp(ScriptContext& s, const Command& c) { s.out << (c.path.empty() ? HelpText() : *HelpText(c.path)); }

std::vector<std::string> PurchaseFailureNames() {
  std::vector<std::string> out;
  // The reasons are numbered from 0 to Unknown, the last.
  for (int i = 0; i <= static_cast<int>(services::PurchaseFailureReason::Unknown); ++i)
    out.emplace_back(services::ToString(static_cast<services::PurchaseFailureReason>(i)));
  return out;
}

std::vector<std::string> InitFailureNames() {
  std::vector<std::string> out;
  for (int i = 0; i <= static_cast<int>(services::InitializationFailureReason::AppNotKnown); ++i)
    out.emplace_back(services::ToString(static_cast<services::InitializationFailureReason>(i)));
  return out;
}

std::vector<CommandSpec> MakeTable() {
  using C = Completes;
  return {
      {"wait", "SECONDS", "advance game time by SECONDS (whole 60 Hz steps)", "wait 0.5", "", C::Nothing, {}, ParseWait,
       [](ScriptContext& s, const Command& c) { s.host.Advance(c.number); }},
      {"frames", "N", "run N frames", "frames 3", "", C::Nothing, {}, ParseFrames,
       [](ScriptContext& s, const Command& c) { s.host.Frames(static_cast<std::uint64_t>(c.number)); }},
      {"press", "PATH", "click a button (only if active and interactable)", "press EnableMenu carSelectionMenu",
       "buttons lists the buttons that can be pressed now.", C::Button, {}, ParseButton, RunPress},
      {"buttons", "", "list the buttons that can be pressed now, by full path and label", "buttons", "", C::Nothing, {},
       nullptr, RunButtons},
      {"down", "PATH", "send pointer down to an object, where the pointer is", "down GAS", "", C::Object, {}, ParsePath, RunPointer},
      {"up", "PATH", "send pointer up to an object, where the pointer is", "up GAS", "", C::Object, {}, ParsePath, RunPointer},
      {"pointer", "X Y", "move the pointer to screen pixel (X, Y), counted from the bottom left", "pointer 960 540",
       "down and up happen where the pointer is; the garage's orbit drag follows it.", C::Nothing, {},
       ParsePointerMove,
       [](ScriptContext& s, const Command& c) {
         s.engine().app().pointerPosition = {static_cast<float>(c.number), static_cast<float>(c.number2)};
       }},
      {"text", "PATH", "print the text an object (or its first child with one) shows", "text currency",
       "Newlines print as \\n.", C::Object, {}, ParsePath,
       [](ScriptContext& s, const Command& c) { s.out << Escape(TextAt(s, c.path)) << '\n'; }},
      {"tree", "[PATH]", "print the object tree, or the subtree at PATH", "tree carSelectionMenu",
       "Inactive objects are marked (inactive); texts follow in quotes.", C::Object, {}, ParseOptionalPath, RunTree},
      {"scene", "", "print the active scene's index and name", "scene", "", C::Nothing, {}, nullptr,
       [](ScriptContext& s, const Command&) {
         s.out << s.engine().scenes().activeSceneIndex() << ' ' << s.engine().scenes().activeSceneName() << '\n';
       }},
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
       nullptr, [](ScriptContext& s, const Command& c) { NeedWaiting(s.session.sandboxStore().Approve(), c); }},
      {"store cancel", "", "cancel the waiting purchase (UserCancelled)", "store cancel", "", C::Nothing, {}, nullptr,
       [](ScriptContext& s, const Command& c) { NeedWaiting(s.session.sandboxStore().Cancel(), c); }},
      {"store fail", "REASON", "fail the waiting purchase with REASON", "store fail PaymentDeclined", "", C::Choice,
       PurchaseFailureNames(), ParsePurchaseFailure,
       [](ScriptContext& s, const Command& c) {
         NeedWaiting(s.session.sandboxStore().Fail(std::get<services::PurchaseFailureReason>(c.outcome)), c);
       }},
      {"store init-fail", "REASON", "make the store's next (or current) initialisation fail with REASON",
       "store init-fail AppNotKnown", "", C::Choice, InitFailureNames(), ParseInitFailure,
       [](ScriptContext& s, const Command& c) {
         s.session.sandboxStore().InitFail(std::get<services::InitializationFailureReason>(c.outcome));
       }},
      {"ads primary", "finished|skipped|failed|none", "what the primary network's next video reports (none: no video ready)",
       "ads primary finished", "", C::Choice, {"finished", "skipped", "failed", "none"}, ParsePrimaryFill,
       [](ScriptContext& s, const Command& c) { s.session.primaryAds().SetFill(std::get<PrimaryAdFill>(c.outcome).result); }},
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
      {"kill player", "", "the player car dies (its player-died event is raised)", "kill player", "", C::Nothing, {},
       nullptr, RunKillPlayer},
      {"screenshot", "FILE", "write the window's frame as a PNG (nightlane window only)", "screenshot menu.png",
       "In `nightlane play` there is no frame: the line fails.", C::Nothing, {}, ParsePath,
       [](ScriptContext& s, const Command& c) { s.host.Screenshot(c.path); }},
      // The race (race_commands.cpp).
      {"race", "", "print the race: state, mode, score, speed and in time attack the time left", "race", "",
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
      {"quit", "", "end the run (the store saves)", "quit", "", C::Nothing, {}, nullptr,
       [](ScriptContext& s, const Command&) { s.quit = true; }},
  };
}

}  // namespace

const std::vector<CommandSpec>& CommandTable() {
  static const std::vector<CommandSpec> table = MakeTable();
  return table;
}

}  // namespace app
