// nightlane: the game's executable.
//   nightlane play  [--data-dir DIR] [--settings FILE] [--set key=value]... [--script FILE] [--realtime]
//   nightlane window [--data-dir DIR] [--settings FILE] [--set key=value]... [--script FILE] [--frame-stats]
//   nightlane prefs [--data-dir DIR] [--settings FILE] [--set key=value]... list | get KEY | set TYPE KEY VALUE | delete KEY
//   nightlane ip    [--settings FILE] [--set key=value]...
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/data_dir_lock.h"
#include "app/game_session.h"
#include "app/headless_host.h"
#include "app/ip_command.h"
#include "app/prefs_command.h"
#include "app/script.h"
#include "app/window/window_command.h"
#include "content/default_settings.h"

namespace {

struct CommonOptions {
  std::string dataDir;
  std::string settingsFile;
  std::vector<std::string> overrides;
};

void AddCommon(CLI::App& cmd, CommonOptions& o) {
  cmd.add_option("--data-dir", o.dataDir, "where the store and its key live");
  cmd.add_option("--settings", o.settingsFile, "a JSON settings file")->check(CLI::ExistingFile);
  cmd.add_option("--set", o.overrides, "override one setting: key=value")->allow_extra_args(false);
}

engine::Settings ResolveSettings(const CommonOptions& o) {
  engine::Settings s = content::DefaultSettings();
  if (!o.settingsFile.empty()) s.LoadFile(o.settingsFile);
  for (const auto& assignment : o.overrides) s.Override(assignment);
  if (!o.dataDir.empty()) s.Set("dataDir", o.dataDir);
  return s;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int RunConsole(app::ScriptRunner& runner) {
  int line = 0;
  std::cout << "nightlane console: type commands (wait 1, tree, press NAME, quit)" << std::endl;
  for (std::string text; std::cout << "nightlane> " << std::flush, std::getline(std::cin, text);) {
    try {
      std::optional<app::Command> command = app::ParseLine(text, ++line, "console");
      if (command && runner.RunOne(*command).quit) break;
    } catch (const app::ScriptError& e) {
      std::cerr << e.what() << '\n';
    }
  }
  return 0;
}

int Play(const CommonOptions& common, const std::string& scriptFile, bool realtime) {
  engine::Settings settings = ResolveSettings(common);
  std::vector<app::Command> commands;
  std::string source = scriptFile.empty() ? "tour" : scriptFile;
  bool console = scriptFile.empty() && isatty(STDIN_FILENO);
  if (!console) commands = app::ParseScript(scriptFile.empty() ? app::kBuiltInTour : ReadFile(scriptFile), source);

  app::DataDirLock lock(app::ResolveDataDir(settings));  // held for the whole run
  app::GameSession session(std::move(settings));
  session.Boot();
  app::HeadlessHost host(session, realtime);
  app::ScriptRunner runner(session, host, std::cout, std::cerr, source);
  int status = console ? RunConsole(runner) : runner.Run(commands).status;
  session.Shutdown();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Nightlane: an endless traffic racer (headless host)"};
  cli.require_subcommand(1);

  CommonOptions playOptions;
  std::string scriptFile;
  bool realtime = false;
  CLI::App* play = cli.add_subcommand("play", "play the game headless, from a script or the console");
  AddCommon(*play, playOptions);
  play->add_option("--script", scriptFile, "run the commands of FILE")->check(CLI::ExistingFile);
  play->add_flag("--realtime", realtime, "run game time at real speed");

  CommonOptions windowOptions;
  app::window::WindowCommandOptions windowRun;
  CLI::App* window = cli.add_subcommand("window", "play the game in a window (SDL2)");
  AddCommon(*window, windowOptions);
  window->add_option("--script", windowRun.scriptFile, "run the commands of FILE in real time")->check(CLI::ExistingFile);
  window->add_flag("--frame-stats", windowRun.frameStats, "print logic, render and present times per frame on exit");

  CommonOptions prefsOptions;
  std::vector<std::string> prefsArgs;
  CLI::App* prefs = cli.add_subcommand("prefs", "list, get, set or delete stored preferences");
  AddCommon(*prefs, prefsOptions);
  prefs->add_option("args", prefsArgs, "list | get KEY | set int|float|string KEY VALUE | delete KEY")->required();

  CommonOptions ipOptions;
  CLI::App* ip = cli.add_subcommand("ip", "look up the public IP address through the echo service");
  AddCommon(*ip, ipOptions);

  CLI11_PARSE(cli, argc, argv);

  try {
    if (*play) return Play(playOptions, scriptFile, realtime);
    if (*window) return app::window::RunWindowCommand(ResolveSettings(windowOptions), windowRun);
    if (*ip) return app::RunIpCommand(ResolveSettings(ipOptions), std::cout);
    engine::Settings s = ResolveSettings(prefsOptions);
    const bool changes = !prefsArgs.empty() && (prefsArgs[0] == "set" || prefsArgs[0] == "delete");
    std::optional<app::DataDirLock> lock;  // readers take none
    if (changes) lock.emplace(app::ResolveDataDir(s));
    return app::RunPrefsCommand(app::ResolveDataDir(s), s.GetString("keyFile"), prefsArgs, std::cout, std::cerr);
  } catch (const app::ScriptError& e) {
    std::cerr << e.what() << '\n';
    return 2;
  } catch (const engine::SettingsError& e) {
    std::cerr << "nightlane: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "nightlane: " << e.what() << '\n';
    return 2;
  }
}
