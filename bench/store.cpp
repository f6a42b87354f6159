// Preferences store costs: an int read (from memory), an int write with one subscriber to the
// int-change notification, and a save of one pending write beside a raw SQLite single-row upsert
// committed the same way (WAL, synchronous=FULL), in the same directory and the same run.
// Targets: read <= 100 ns, write + notification <= 1 us, save <= 1.3 x raw commit.
// The store lives under the system temp dir (NIGHTLANE_BENCH_DIR overrides it), so commit times
// are those of that file system.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "support/alloc_counter.h"

namespace {

using bench_support::allocations;

std::filesystem::path BenchDir(const char* name) {
  const char* root = std::getenv("NIGHTLANE_BENCH_DIR");
  std::filesystem::path dir = std::filesystem::path(root != nullptr ? root : std::filesystem::temp_directory_path().c_str()) /
                              ("nightlane-bench-store-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// An open, attached store in a fresh directory, removed afterwards.
struct AttachedStore {
  explicit AttachedStore(const char* name) : dir(BenchDir(name)), prefs(std::make_unique<store::PrefsStore>(dir)) {
    store::Prefs::Attach(prefs.get());
    prefs->Encrypted().Initialize();
  }
  ~AttachedStore() {
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<store::PrefsStore> prefs;
};

struct CoinLabel {
  int shown = 0;
  void OnPrefsSetInt(const std::string&, int value) { shown = value; }
};

void CountAllocations(benchmark::State& state, long long before) {
  state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                   benchmark::Counter::kAvgIterations);
}

void BM_PrefsGetInt(benchmark::State& state) {
  AttachedStore s("read");
  const std::string key = "Currency";
  store::Prefs::SetInt(key, 48250);
  store::Prefs::GetInt(key);  // first read fills the cache
  long long before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(store::Prefs::GetInt(key));
  CountAllocations(state, before);
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsSetIntWithOneSubscriber(benchmark::State& state) {
  AttachedStore s("write");
  CoinLabel label;
  auto handler = engine::Delegate<void(const std::string&, int)>::Bind(&label, &CoinLabel::OnPrefsSetInt);
  store::Prefs::OnSetPrefsInt.Subscribe(handler);
  const std::string key = "Currency";
  int value = 0;
  store::Prefs::SetInt(key, 1000000);  // first write makes the entries
  long long before = allocations.load();
  for (auto _ : state) store::Prefs::SetInt(key, ++value % 1000000);
  CountAllocations(state, before);
  benchmark::DoNotOptimize(label.shown);
  store::Prefs::OnSetPrefsInt.Unsubscribe(handler);
}
BENCHMARK(BM_PrefsSetIntWithOneSubscriber);

// A raw single-row upsert, committed in WAL mode with synchronous=FULL.
class RawTable {
 public:
  explicit RawTable(const std::filesystem::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                      "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "INSERT INTO kv VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &upsert_, nullptr);
  }
  ~RawTable() {
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  void Commit(int value) {
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(upsert_, 1, "Currency", -1, SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, value);
    sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

// Alternates a save of one pending write with a raw commit, so both see the same disk conditions;
// the reported time is the save's, the counters give both and their ratio.
void BM_PrefsSaveOnePendingWrite(benchmark::State& state) {
  AttachedStore s("save");
  RawTable raw(s.dir / "raw.db");
  using Clock = std::chrono::steady_clock;
  Clock::duration saveTotal{};
  Clock::duration rawTotal{};
  int value = 0;
  for (auto _ : state) {
    store::Prefs::SetInt("Currency", ++value);
    auto t0 = Clock::now();
    bool saved = store::Prefs::Save();
    auto t1 = Clock::now();
    raw.Commit(value);
    auto t2 = Clock::now();
    if (!saved) state.SkipWithError("save failed");
    saveTotal += t1 - t0;
    rawTotal += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  const double saveUs = std::chrono::duration<double, std::micro>(saveTotal).count() / n;
  const double rawUs = std::chrono::duration<double, std::micro>(rawTotal).count() / n;
  state.counters["save_us"] = saveUs;
  state.counters["raw_commit_us"] = rawUs;
  state.counters["save/raw"] = saveUs / rawUs;
}
BENCHMARK(BM_PrefsSaveOnePendingWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
