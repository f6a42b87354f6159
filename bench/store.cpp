// Preferences store costs: an int read (from memory), an int write with one subscriber to the
// int-change notification, and saves beside a raw SQLite commit of the same rows done the same way
// (WAL, synchronous=FULL, one transaction), alternated in the same directory and the same run:
//   save of one pending write      vs a raw single-row upsert
//   save of 100 pending writes     vs a raw upsert of 100 rows of the same size (sealed values)
// Goals (the summary table, support/goal.h): write + notification <= 0.25 us; each save <= 1.05x
// its raw commit. A key's first write after a save seals its value and a rewrite before the save
// leaves it to the save (see EncryptedStore): the write benchmark rewrites one key, so it shows the
// rewrite; the save benchmarks write each key once and report those sealing writes as writes_us.
// The store lives under the system temp dir (NIGHTLANE_BENCH_DIR overrides it), so commit times
// are those of that file system.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "support/alloc_counter.h"
#include "support/goal.h"

namespace {

using bench_support::allocations;
using bench_support::ReportGoal;
using Clock = std::chrono::steady_clock;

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
  auto handler = engine::Delegate<void(const std::string&, int)>::Bind<&CoinLabel::OnPrefsSetInt>(&label);
  store::Prefs::OnSetPrefsInt.Subscribe(handler);
  const std::string key = "Currency";
  int value = 0;
  store::Prefs::SetInt(key, 1000000);  // first write makes the entries
  long long before = allocations.load();
  const auto start = Clock::now();
  for (auto _ : state) store::Prefs::SetInt(key, ++value % 1000000);
  const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  CountAllocations(state, before);
  ReportGoal(state, "prefs int write + notification, us", us / static_cast<double>(state.iterations()), 0.25);
  benchmark::DoNotOptimize(label.shown);
  store::Prefs::OnSetPrefsInt.Unsubscribe(handler);
}
BENCHMARK(BM_PrefsSetIntWithOneSubscriber);

// Raw upserts of text rows, committed in one transaction in WAL mode with synchronous=FULL.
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
  void Commit(const std::vector<std::string>& keys, const std::string& value) {
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const std::string& key : keys) {
      sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
      sqlite3_step(upsert_);
      sqlite3_reset(upsert_);
    }
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

// Alternates a save of n pending int writes (distinct keys) with a raw commit of n rows holding
// text as long as a sealed value, so both see the same disk conditions; the reported time is the
// save's, the counters give both and their ratio.
void BM_PrefsSavePendingWrites(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  AttachedStore s(n == 1 ? "save" : "save-many");
  RawTable raw(s.dir / "raw.db");
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back(n == 1 ? std::string("Currency") : "Car" + std::to_string(i) + "SpeedLevel");
  for (const std::string& key : keys) store::Prefs::SetInt(key, 1);
  store::Prefs::Save();
  std::string sealedSized(s.prefs->Engine().GetString(keys[0]).size(), 'x');
  Clock::duration writesTotal{};
  Clock::duration saveTotal{};
  Clock::duration rawTotal{};
  int value = 0;
  for (auto _ : state) {
    ++value;
    auto w0 = Clock::now();
    for (const std::string& key : keys) store::Prefs::SetInt(key, value);
    auto t0 = Clock::now();
    writesTotal += t0 - w0;
    bool saved = store::Prefs::Save();
    auto t1 = Clock::now();
    const std::string count = std::to_string(value);  // a new text each time, as a seal is
    sealedSized.replace(0, count.size(), count);
    raw.Commit(keys, sealedSized);
    auto t2 = Clock::now();
    if (!saved) state.SkipWithError("save failed");
    saveTotal += t1 - t0;
    rawTotal += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double iterations = static_cast<double>(state.iterations());
  const double saveUs = std::chrono::duration<double, std::micro>(saveTotal).count() / iterations;
  const double rawUs = std::chrono::duration<double, std::micro>(rawTotal).count() / iterations;
  state.counters["writes_us"] = std::chrono::duration<double, std::micro>(writesTotal).count() / iterations;
  state.counters["save_us"] = saveUs;
  state.counters["raw_commit_us"] = rawUs;
  ReportGoal(state, n == 1 ? "prefs save of 1 write, x a raw SQLite commit" : "prefs save of 100 writes, x a raw SQLite commit",
             saveUs / rawUs, 1.05);
}
BENCHMARK(BM_PrefsSavePendingWrites)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
