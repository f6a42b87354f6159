// nightlane: the game's executable.
//   nightlane --version
//   nightlane play     [--data-dir DIR] [--settings FILE] [--set key=value]... [--script FILE] [--realtime]
//   nightlane prefs    [--data-dir DIR] [--settings FILE] [--set key=value]... [list | get KEY | set TYPE KEY VALUE | delete KEY]
//   nightlane settings [--data-dir DIR] [--settings FILE] [--set key=value]...
//   nightlane ip       [--settings FILE] [--set key=value]...
//   nightlane window   [--data-dir DIR] [--settings FILE] [--set key=value]... [--script FILE] [--frame-stats] [--no-post]
//
// One Add<Name> function per subcommand declares its options and returns how it runs; main lists
// them once. Adding a subcommand is one such function and one line in main.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "app/console.h"
#include "app/data_dir_lock.h"
#include "app/game_session.h"
#include "app/headless_host.h"
#include "app/ip_command.h"
#include "app/prefs_command.h"
#include "app/script.h"
#include "app/settings_listing.h"
#include "app/main/window_launch.h"
#include "app/stop_signals.h"
#include "content/default_settings.h"
#include "platform/engine/log.h"

namespace {

struct Subcommand {
  CLI::App* cli = nullptr;
  std::function<int()> run;
};

// The options every subcommand that reads settings takes.
struct CommonOptions {
  std::string dataDir;
  std::string settingsFile;
  std::vector<std::string> overrides;
  std::string logLevel = "info";
};

void AddCommon(CLI::App& cmd, CommonOptions& o) {
  cmd.add_option("--data-dir", o.dataDir, "where the store and its key live");
  cmd.add_option("--settings", o.settingsFile, "a JSON settings file (nightlane settings lists the keys)")
      ->check(CLI::ExistingFile);
  cmd.add_option("--set", o.overrides, "override one setting: key=value")->allow_extra_args(false);
  cmd.add_option("--log-level", o.logLevel, "info (default) or debug: debug adds why fetches and stores failed")
      ->check(CLI::IsMember({"info", "debug"}));
}

// Compiled-in defaults, then the settings file, then each --set, then --data-dir.
engine::Settings ResolveSettings(const CommonOptions& o) {
  engine::Log::SetDebugEnabled(o.logLevel == "debug");
  engine::Settings s = content::DefaultSettings();
  if (!o.settingsFile.empty()) s.LoadFile(o.settingsFile);
  for (const auto& assignment : o.overrides) s.Override(assignment);
  if (!o.dataDir.empty()) s.Set("dataDir", o.dataDir);
  return s;
}

// ---- play ----

struct PlayOptions {
  CommonOptions common;
  std::string scriptFile;
  bool realtime = false;
};

int Play(const PlayOptions& o) {
  engine::Settings settings = ResolveSettings(o.common);
  std::vector<app::Command> commands;
  std::string source = o.scriptFile.empty() ? "tour" : o.scriptFile;
  // A terminal without a script gets the console; anything else runs commands parsed in full first.
  bool console = o.scriptFile.empty() && isatty(STDIN_FILENO);
  if (!console) commands = app::ParseScript(o.scriptFile.empty() ? app::kBuiltInTour : app::ReadScriptFile(o.scriptFile), source);

  app::stop_signals::Install();  // from here a signal ends the run as quit does
  app::DataDirLock lock(app::ResolveDataDir(settings));  // held for the whole run
  app::GameSession session(std::move(settings));
  session.Boot();
  app::HeadlessHost host(session, o.realtime);
  app::ScriptRunner runner(session, host, std::cout, std::cerr, console ? "console" : source);
  int status = console ? app::RunConsole(runner, std::cin, std::cout, std::cerr) : runner.Run(commands).status;
  return app::FinalStatus(status, session.Shutdown(), std::cerr);
}

Subcommand AddPlay(CLI::App& cli) {
  auto o = std::make_shared<PlayOptions>();
  CLI::App* cmd = cli.add_subcommand("play", "play the game headless, from a script or the console");
  AddCommon(*cmd, o->common);
  cmd->add_option("--script", o->scriptFile, "run the commands of FILE (help in the console lists them)")
      ->check(CLI::ExistingFile);
  cmd->add_flag("--realtime", o->realtime, "run game time at real speed");
  return {cmd, [o] { return Play(*o); }};
}

// ---- prefs ----

Subcommand AddPrefs(CLI::App& cli) {
  auto common = std::make_shared<CommonOptions>();
  auto args = std::make_shared<std::vector<std::string>>();
  CLI::App* cmd = cli.add_subcommand("prefs", "list, get, set or delete stored preferences (list when none is named)");
  AddCommon(*cmd, *common);
  cmd->add_option("args", *args, "list | get KEY | set int|float|string KEY VALUE | delete KEY");
  return {cmd, [common, args] {
            engine::Settings s = ResolveSettings(*common);
            std::vector<std::string> words = args->empty() ? std::vector<std::string>{"list"} : *args;
            const bool changes = words[0] == "set" || words[0] == "delete";
            std::optional<app::DataDirLock> lock;  // readers take none
            if (changes) lock.emplace(app::ResolveDataDir(s));
            return app::RunPrefsCommand(app::ResolveDataDir(s), s.GetString("keyFile"), words, std::cout, std::cerr);
          }};
}

// ---- settings ----

Subcommand AddSettings(CLI::App& cli) {
  auto common = std::make_shared<CommonOptions>();
  CLI::App* cmd = cli.add_subcommand("settings", "list every settings key: type, compiled-in default, value in effect");
  AddCommon(*cmd, *common);
  return {cmd, [common] {
            app::PrintSettings(content::DefaultSettings(), ResolveSettings(*common), std::cout);
            return 0;
          }};
}

// ---- window ----

// Runs here in nightlane-window; nightlane hands it over (window_launch.h).
Subcommand AddWindow(CLI::App& cli, char** argv) {
  auto common = std::make_shared<CommonOptions>();
  auto run = std::make_shared<app::window::WindowCommandOptions>();
  CLI::App* cmd = cli.add_subcommand("window", "play the game in a window (SDL2), scripts in real time");
  AddCommon(*cmd, *common);
  cmd->add_option("--script", run->scriptFile, "run the commands of FILE in real time")->check(CLI::ExistingFile);
  cmd->add_flag("--frame-stats", run->frameStats, "print logic, render, post-processing and present times per frame on exit");
  cmd->add_flag_callback("--no-post", [run] { run->postProcess = false; }, "leave the post-processing stack out of the frames");
  return {cmd, [common, run, argv] { return app::LaunchWindow(argv, ResolveSettings(*common), *run); }};
}

// ---- ip ----

Subcommand AddIp(CLI::App& cli) {
  auto common = std::make_shared<CommonOptions>();
  CLI::App* cmd = cli.add_subcommand("ip", "look up the public IP address through the echo service");
  AddCommon(*cmd, *common);
  return {cmd, [common] { return app::RunIpCommand(ResolveSettings(*common), std::cout, std::cerr); }};
}

// A usage error names what exists: the subcommands, or the options of the one being used.
std::string ExplainUsageError(const CLI::App* cli, const CLI::Error& e) {
  std::vector<const CLI::App*> chosen = cli->get_subcommands([](const CLI::App* s) { return s->parsed(); });
  if (!chosen.empty()) return std::string("nightlane: ") + e.what() + "\n" + chosen.front()->help();
  std::vector<std::string> extra = cli->remaining();
  std::string out = "nightlane: " + (extra.empty() ? std::string(e.what()) : "unknown command \"" + extra.front() + "\"") + "\n";
  out += "commands:\n";
  for (const CLI::App* sub : cli->get_subcommands({}))
    out += "  " + sub->get_name() + std::string(sub->get_name().size() < 10 ? 10 - sub->get_name().size() : 1, ' ') +
           sub->get_description() + "\n";
  return out + "nightlane COMMAND --help shows its options; nightlane --version the version.\n";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Nightlane: an endless traffic racer (headless host)"};
  cli.set_version_flag("--version", std::string("nightlane ") + NIGHTLANE_VERSION, "print the version and exit");
  cli.require_subcommand(1);
  cli.failure_message(ExplainUsageError);
  const std::vector<Subcommand> subcommands = {AddPlay(cli), AddPrefs(cli), AddSettings(cli), AddIp(cli), AddWindow(cli, argv)};

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here with 0; a usage error is 2, like every other bad input.
    return cli.exit(e) == 0 ? 0 : 2;
  }

  try {
    for (const Subcommand& s : subcommands) {
      if (!*s.cli) continue;
      const int status = s.run();
      // The hosts install stop_signals: a signal ended the run as quit does.
      if (const int signal = app::stop_signals::Ending()) {
        std::cerr << "nightlane: ended by " << app::stop_signals::Name(signal) << ", as on quit\n";
        return app::stop_signals::ExitStatus();
      }
      return status;
    }
    return 2;
  } catch (const app::ScriptError& e) {
    std::cerr << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "nightlane: " << e.what() << '\n';
    return 2;
  }
}
