#include "app/console.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <memory>
#include <optional>

#include "app/completion.h"
#include "app/controls.h"
#include "app/game_session.h"
#include "app/headless_host.h"
#include "app/line_editor.h"
#include "app/script.h"
#include "app/stop_signals.h"
#include "platform/engine/engine.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/button.h"

namespace app {
namespace {

bool HasButton(engine::GameObject& o) { return o.GetComponent<ui::Button>() != nullptr; }

bool SubtreeHasButton(engine::GameObject& o) {
  if (HasButton(o)) return true;
  for (engine::Transform* child : o.transform().children())
    if (SubtreeHasButton(child->gameObject())) return true;
  return false;
}

// The running game's objects and keys, read at each Tab.
class SessionCompletionSource final : public CompletionSource {
 public:
  explicit SessionCompletionSource(GameSession& session) : session_(session) {}

  std::vector<CompletionCandidate> ObjectNames(bool buttonsOnly) const override {
    std::vector<CompletionCandidate> out;
    for (engine::GameObject* root : session_.engine().RootObjects()) Collect(*root, buttonsOnly, out);
    return out;
  }

  std::vector<CompletionCandidate> ChildNames(const std::string& parentPath, bool buttonsOnly) const override {
    std::vector<CompletionCandidate> out;
    engine::GameObject* parent = session_.engine().FindPath(parentPath);
    if (!parent) return out;
    for (engine::Transform* t : parent->transform().children()) {
      engine::GameObject& child = t->gameObject();
      if (buttonsOnly && !SubtreeHasButton(child)) continue;
      out.push_back({child.name(), child.activeInHierarchy()});
    }
    return out;
  }

  std::vector<std::string> PrefKeys() const override {
    auto* prefs = session_.engine().Service<store::PrefsStore>();
    return prefs ? prefs->Engine().Keys() : std::vector<std::string>{};
  }

  std::vector<std::string> SettingKeys() const override {
    std::vector<std::string> out;
    for (const auto& [key, value] : session_.engine().settings().All()) out.push_back(key);
    return out;
  }

 private:
  static void Collect(engine::GameObject& o, bool buttonsOnly, std::vector<CompletionCandidate>& out) {
    if (!buttonsOnly) out.push_back({o.name(), o.activeInHierarchy()});
    else if (HasButton(o)) out.push_back({o.name(), ui::Pressable(o)});
    for (engine::Transform* child : o.transform().children()) Collect(child->gameObject(), buttonsOnly, out);
  }

  GameSession& session_;
};

constexpr const char* kPrompt = "nightlane> ";

// After a press the console runs the frames the press started before it prompts again, so the next
// command sees its effect (a panel switch waits a frame and 0.3 s; the shop waits for its
// reachability check): while routines begun since the press still run or background work is in
// flight, at most kPressFramesSeconds of game time.
constexpr double kPressFramesSeconds = 3;

void RunPressFrames(HeadlessHost& host, engine::Engine& e, std::size_t routinesBefore) {
  const auto most = static_cast<int>(kPressFramesSeconds / HeadlessHost::kStep);
  for (int i = 0; i < most && (e.RunningRoutineCount() > routinesBefore || e.BackgroundBusy()); ++i) {
    if (host.QuitRequested() || stop_signals::Interrupted()) return;
    host.Step();
  }
}

// A line from a terminal without the line editor (stdout is not a terminal). The terminal sends
// whole lines; Ctrl-C drops what it had and prompts again. nullopt at the end of input or when a
// signal ends the run.
std::optional<std::string> ReadTerminalLine(std::ostream& out) {
  static const stop_signals::NonBlockingInput input(STDIN_FILENO);
  std::string line;
  for (;;) {
    char byte = 0;
    const ssize_t n = stop_signals::ReadOrWake(input.fd(), &byte, 1);
    if (n > 0 && byte == '\n') return line;
    if (n > 0) {
      line += byte;
      continue;
    }
    if (n < 0 && errno == EINTR && stop_signals::TakeInterrupt()) {
      line.clear();
      out << '\n' << kPrompt << std::flush;
      continue;
    }
    if (n == 0 && !line.empty()) return line;
    return std::nullopt;
  }
}

}  // namespace

int RunConsole(ScriptRunner& runner, std::istream& in, std::ostream& out, std::ostream& err) {
  out << "nightlane console: help lists the commands, Tab completes, Ctrl-C clears the line or stops a command, "
         "Ctrl-D or quit saves and leaves"
      << std::endl;
  const bool terminal = &in == &std::cin && isatty(STDIN_FILENO);
  std::unique_ptr<LineEditor> editor;
  SessionCompletionSource source(runner.session());
  if (terminal && isatty(STDOUT_FILENO))
    editor = std::make_unique<LineEditor>(HistoryFile(), [&](std::string_view line) { return Complete(line, source); });
  // Ctrl-C is the tester's: it stops a command or clears the line, never the run.
  stop_signals::TakeInterrupts(terminal);

  int lineNumber = 0;
  for (;;) {
    std::optional<std::string> text;
    if (editor) {
      text = editor->ReadLine(kPrompt);
    } else {
      out << kPrompt << std::flush;
      if (terminal) {
        text = ReadTerminalLine(out);
      } else if (std::string line; std::getline(in, line)) {
        text = std::move(line);
      }
    }
    if (!text) break;
    try {
      std::optional<Command> command = ParseLine(*text, ++lineNumber, "console");
      engine::Engine& e = runner.session().engine();
      const std::size_t routinesBefore = e.RunningRoutineCount();
      RunResult result = command ? runner.RunOne(*command) : RunResult{};
      if (command && command->verb == "press" && result.status == 0 && !result.quit) {
        RunPressFrames(runner.host(), e, routinesBefore);
        runner.Announce();
      }
      const bool quit = result.quit || runner.host().QuitRequested();
      if (stop_signals::TakeInterrupt() && command) err << "interrupted: " << command->verb << " stopped\n";
      if (quit) break;
    } catch (const ScriptError& e) {
      err << e.what() << '\n';
    }
  }
  stop_signals::TakeInterrupts(false);
  return 0;
}

}  // namespace app
