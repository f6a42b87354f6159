// The costs a player feels at start and while the menu idles, each beside a baseline measured in
// the same run:
//   start_to_menu/existing_data   `nightlane play` reaching the main menu and quitting, on data a
//   start_to_menu/first_run       previous run left / on an empty data folder; beside the start-up
//                                 floor (support/startup_floor.c: a C program that only loads
//                                 libsqlite3, libcrypto and libcurl) and `nightlane --help`. The
//                                 ratio is the median of kRuns paired ratios: each pair runs the
//                                 floor and nightlane back to back, in alternating order, so a spell
//                                 of load on the machine falls on both sides of a pair and a slow
//                                 pair is outvoted. Also the medians of each side; max RSS;
//                                 fsync+fdatasync calls per run (counted by support/fsync_counter.cpp
//                                 through LD_PRELOAD, in runs of their own: the shim brings
//                                 libstdc++ and two more libraries with it, which a timed run must
//                                 not carry when the floor does not).
//                                 NIGHTLANE_BENCH_BEFORE=<an earlier nightlane> runs that build
//                                 interleaved too and reports it as before_*.
//   idle_menu_frame               one frame of the booted main menu, with allocations per frame
//                                 (target 0), beside one frame of an empty engine.
// Goals (the summary table, support/goal.h): start <= 1.5x the floor on existing data, <= 1.7x on
// a first run; an idle menu frame <= 0.15 us. The store's own costs are bench_store's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "content/default_settings.h"
#include "content/scenes.h"
#include "support/alloc_counter.h"
#include "support/goal.h"

namespace {

namespace fs = std::filesystem;
using bench_support::allocations;
using bench_support::ReportGoal;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 21;  // odd: the median is one pair's ratio
constexpr const char* kMenuScript = "wait 3.9\nexpect scene 1\nquit\n";

fs::path BenchDir(const std::string& name) {
  const char* root = std::getenv("NIGHTLANE_BENCH_DIR");
  fs::path dir = fs::path(root != nullptr ? root : fs::temp_directory_path().c_str()) /
                 ("nightlane-bench-startup-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

struct ProcessRun {
  double wallMs = 0;
  long maxRssKb = 0;
  int status = -1;
};

// Runs the program with output to /dev/null; wall time from spawn to reaped.
ProcessRun Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envText(extraEnv);
  for (char** e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ProcessRun run;
  auto start = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int raw = 0;
    struct rusage usage {};
    ::wait4(pid, &raw, 0, &usage);
    run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.maxRssKb = usage.ru_maxrss;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

long ReadCount(const fs::path& file) {
  std::ifstream in(file);
  long n = -1;
  in >> n;
  return n;
}

struct Series {
  std::vector<double> ms, fsyncs, ratios;
  long maxRssKb = 0;
  void Add(const ProcessRun& run) {
    ms.push_back(run.wallMs);
    maxRssKb = std::max(maxRssKb, run.maxRssKb);
  }
};

constexpr int kCountingRuns = 3;

void StartToMenu(benchmark::State& state, bool firstRun) {
  const fs::path dir = BenchDir(firstRun ? "first" : "existing");
  const fs::path script = dir / "menu.nls";
  std::ofstream(script) << kMenuScript;
  const fs::path countFile = dir / "fsyncs";
  const char* before = std::getenv("NIGHTLANE_BENCH_BEFORE");
  auto play = [&](const std::string& binary, const fs::path& data) {
    return Run({binary, "play", "--data-dir", data.string(), "--script", script.string()});
  };
  // The fsyncs of one run like the timed ones (a first run's on a data folder of its own).
  auto countFsyncs = [&](const std::string& binary, const fs::path& data) {
    const ProcessRun run = Run({binary, "play", "--data-dir", data.string(), "--script", script.string()},
                               {std::string("LD_PRELOAD=") + NIGHTLANE_FSYNC_COUNTER,
                                "NIGHTLANE_FSYNC_COUNT_FILE=" + countFile.string()});
    return run.status == 0 ? static_cast<double>(ReadCount(countFile)) : -1.0;
  };
  if (!firstRun && (play(NIGHTLANE_BINARY, dir / "data").status != 0 ||
                    (before != nullptr && play(before, dir / "before-data").status != 0))) {
    state.SkipWithError("the session did not reach the main menu");
    return;
  }
  Series now, earlier, floor, help;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const std::string suffix = firstRun ? "-" + std::to_string(i) : "";
      const bool floorFirst = i % 2 == 0;
      ProcessRun floorRun;
      if (floorFirst) floorRun = Run({NIGHTLANE_STARTUP_FLOOR});
      const ProcessRun run = play(NIGHTLANE_BINARY, dir / ("data" + suffix));
      if (!floorFirst) floorRun = Run({NIGHTLANE_STARTUP_FLOOR});
      ProcessRun helpRun = Run({NIGHTLANE_BINARY, "--help"});
      if (run.status != 0 || helpRun.status != 0 || floorRun.status != 0) {
        state.SkipWithError("a run failed");
        break;
      }
      floor.Add(floorRun);
      help.Add(helpRun);
      now.Add(run);
      now.ratios.push_back(run.wallMs / floorRun.wallMs);
      if (before != nullptr) {
        ProcessRun old = play(before, dir / ("before-data" + suffix));
        if (old.status != 0) {
          state.SkipWithError("a run of the earlier build failed");
          break;
        }
        earlier.Add(old);
        earlier.ratios.push_back(old.wallMs / floorRun.wallMs);
      }
    }
    state.SetIterationTime(now.ms.empty() ? 0 : Median(now.ms) / 1000);
  }
  for (int i = 0; i < kCountingRuns && !now.ms.empty(); ++i) {
    const std::string suffix = firstRun ? "-counted-" + std::to_string(i) : "";
    now.fsyncs.push_back(countFsyncs(NIGHTLANE_BINARY, dir / ("data" + suffix)));
    if (before != nullptr) earlier.fsyncs.push_back(countFsyncs(before, dir / ("before-data" + suffix)));
  }
  if (!now.ms.empty()) {
    state.counters["median_ms"] = Median(now.ms);
    state.counters["floor_median_ms"] = Median(floor.ms);
    state.counters["help_median_ms"] = Median(help.ms);
    ReportGoal(state, firstRun ? "start -> menu -> quit, first run, x the C floor"
                               : "start -> menu -> quit, existing data, x the C floor",
               Median(now.ratios), firstRun ? 1.7 : 1.5);
    state.counters["ratio_of_medians"] = Median(now.ms) / Median(floor.ms);
    state.counters["max_rss_kb"] = static_cast<double>(now.maxRssKb);
    state.counters["help_max_rss_kb"] = static_cast<double>(help.maxRssKb);
    state.counters["fsyncs"] = Median(now.fsyncs);
  }
  if (!earlier.ms.empty()) {
    state.counters["before_median_ms"] = Median(earlier.ms);
    state.counters["before_max_rss_kb"] = static_cast<double>(earlier.maxRssKb);
    state.counters["before_fsyncs"] = Median(earlier.fsyncs);
    state.counters["before_ratio"] = Median(earlier.ratios);
  }
  fs::remove_all(dir);
}
BENCHMARK_CAPTURE(StartToMenu, existing_data, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartToMenu, first_run, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps the session's log lines off the benchmark's output while it lives.
class QuietOutput {
 public:
  QuietOutput() : out_(::dup(1)), err_(::dup(2)) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::close(null);
  }
  ~QuietOutput() {
    std::fflush(stdout);
    ::dup2(out_, 1);
    ::dup2(err_, 2);
    ::close(out_);
    ::close(err_);
  }

 private:
  int out_, err_;
};

// A booted session, advanced to the main menu.
struct MenuSession {
  explicit MenuSession(const fs::path& data) {
    engine::Settings settings = content::DefaultSettings();
    settings.Set("dataDir", data.string());
    QuietOutput quiet;
    session = std::make_unique<app::GameSession>(std::move(settings));
    session->Boot();
    host = std::make_unique<app::HeadlessHost>(*session, false);
    host->Advance(3.9);
  }
  ~MenuSession() {
    QuietOutput quiet;
    host.reset();
    session.reset();
  }
  std::unique_ptr<app::GameSession> session;
  std::unique_ptr<app::HeadlessHost> host;
};

void idle_menu_frame(benchmark::State& state) {
  const fs::path dir = BenchDir("menu");
  {
    MenuSession menu(dir);
    engine::Engine& e = menu.session->engine();
    if (e.scenes().activeSceneIndex() != content::kMainMenuScene) {
      state.SkipWithError("the session did not reach the main menu");
      return;
    }
    for (int i = 0; i < 10; ++i) e.Tick(app::HeadlessHost::kStep);
    long long before = allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) e.Tick(app::HeadlessHost::kStep);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                            benchmark::Counter::kAvgIterations);
    ReportGoal(state, "idle menu frame, us", us / static_cast<double>(state.iterations()), 0.15);
  }
  fs::remove_all(dir);
}
BENCHMARK(idle_menu_frame);

void idle_menu_frame_baseline_empty_engine(benchmark::State& state) {
  engine::Engine e(content::DefaultSettings());
  for (int i = 0; i < 10; ++i) e.Tick(app::HeadlessHost::kStep);
  const auto start = Clock::now();
  for (auto _ : state) e.Tick(app::HeadlessHost::kStep);
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  bench_support::ReportFloor(state, "empty engine frame, ns", ns / static_cast<double>(state.iterations()));
}
BENCHMARK(idle_menu_frame_baseline_empty_engine);

}  // namespace

BENCHMARK_MAIN();
