#include "platform/store/engine_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/engine/durable_file.h"
#include "platform/engine/kept_aside.h"
#include "platform/engine/log.h"
#include "platform/engine/private_directory.h"

namespace store {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

bool IsDamage(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Describe(sqlite3* db, int code) {
  std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return text + " (code " + std::to_string(code) + ")";
}

// Runs a statement that returns at most one interesting row; its first column lands in firstColumn.
int QueryFirstText(sqlite3* db, const char* sql, std::string* firstColumn) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW && firstColumn != nullptr) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    *firstColumn = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  }
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// WAL mode, kept in the file itself. A file system that cannot give it (no shared memory) is logged
// and the store goes on in the mode it got.
int SwitchToWal(sqlite3* db, const std::filesystem::path& file) {
  std::string mode;
  const int rc = QueryFirstText(db, "PRAGMA journal_mode=WAL", &mode);
  if (rc == SQLITE_OK && mode != "wal") {
    engine::Log::Error("Preferences store " + file.string() + " could not switch to WAL mode (got \"" + mode +
                       "\"); continuing with it");
  }
  return rc;
}

// SQLite's own check of the file. SQLITE_OK when it holds; kIntegrityFailed with reason set when
// the file is damaged; another SQLite code when the check could not run.
constexpr int kIntegrityFailed = -1;
int CheckIntegrity(sqlite3* db, std::string& reason) {
  std::string integrity;
  const int rc = QueryFirstText(db, "PRAGMA integrity_check(1)", &integrity);
  if (rc != SQLITE_OK) return rc;
  if (integrity == "ok") return SQLITE_OK;
  reason = "integrity check failed: " + integrity;
  return kIntegrityFailed;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  return std::filesystem::path(file.string() + suffix);
}

bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found &&
         !ec;
}

// No database yet: no file, or an empty one (SQLite treats both as a new database), and no WAL.
bool IsNewDatabase(const std::filesystem::path& file) {
  std::error_code ec;
  auto status = std::filesystem::symlink_status(file, ec);
  if (ec && status.type() != std::filesystem::file_type::not_found) return false;
  if (status.type() == std::filesystem::file_type::regular) {
    if (std::filesystem::file_size(file, ec) != 0 || ec) return false;
  } else if (status.type() != std::filesystem::file_type::not_found) {
    return false;
  }
  return !Exists(WithSuffix(file, "-wal"));
}

// SQLite gives a new -wal or -shm file the mode of the database file, so one made while prefs.db was
// read-only stays read-only after prefs.db is mended, and every later save fails on it. Those two are
// ours to fix: a companion of ours that its owner cannot read and write gets 0600 back. The database
// file itself is the player's to set; it is only named when it is the one in the way.
void RepairCompanionModes(const std::filesystem::path& file) {
  for (const char* companion : {"-wal", "-shm"}) {
    const std::filesystem::path p = WithSuffix(file, companion);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if ((st.st_mode & 0600) == 0600) continue;
    if (::chmod(p.c_str(), (st.st_mode & 0700) | 0600) == 0)
      engine::Log::Info("Preferences store: gave " + p.string() + " its owner's read and write back");
  }
}

// The player's values are theirs alone. SQLite gives the -wal and -shm files the mode of the database
// file, so a database made 0600 (or narrowed to it) keeps its companions private too.
void MakeOwnerOnly(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  for (const char* companion : {"", "-wal", "-shm"}) {
    const std::filesystem::path p = WithSuffix(file, companion);
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
      ::chmod(p.c_str(), st.st_mode & 0700);
  }
  RepairCompanionModes(file);
}

// The files of the database that this process may not write, named with their modes ("" when none):
// SQLite's "attempt to write a readonly database" does not say which one it was.
std::string UnwritableFiles(const std::filesystem::path& file) {
  std::string found;
  for (const char* companion : {"", "-wal", "-shm"}) {
    const std::filesystem::path p = WithSuffix(file, companion);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || ::access(p.c_str(), W_OK) == 0) continue;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    found += (found.empty() ? "" : ", ") + p.string() + " is not writable (mode " + mode + ")";
  }
  return found;
}

}  // namespace

EngineStore::EngineStore(std::filesystem::path file, Access access, engine::FolderSync* folderSync)
    : file_(std::move(file)), access_(access), folderSync_(folderSync) {
  if (access_ == Access::ReadOnly) {
    OpenForInspection();
    return;
  }
  if (file_.has_parent_path()) engine::CreatePrivateDirectories(file_.parent_path());
  MakeOwnerOnly(file_);
  OpenOrRecover();
  folderSync_ = nullptr;  // the caller's, for this constructor only: a later fresh start flushes its own
}

namespace {

// A path as an SQLite URI path: everything but unreserved characters and "/" percent-encoded.
std::string UriPath(const std::filesystem::path& file) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : std::filesystem::absolute(file).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

// Without a -wal there is nothing but the main file to read, and "immutable" reads it without
// making the -wal and -shm files a read-only WAL connection would leave behind. With a -wal, a
// read-only connection reads it; the -shm it may have to make is removed again after closing.
int EngineStore::OpenReadOnly() {
  const bool withWal = Exists(WithSuffix(file_, "-wal"));
  const std::string uri = "file:" + UriPath(file_) + (withWal ? "?mode=ro" : "?immutable=1");
  return sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
}

bool EngineStore::HasPrefsTable() {
  std::string found;
  return QueryFirstText(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &found) ==
             SQLITE_OK &&
         found == "prefs";
}

void EngineStore::OpenForInspection() {
  if (!Exists(file_)) {
    problem_ = "no such file";
    return;
  }
  const bool hadShm = Exists(WithSuffix(file_, "-shm"));
  std::string reason;
  const OpenOutcome outcome = TryOpen(reason);
  KeepFilesAsTheyAre();
  CloseDatabase();
  if (!hadShm) {
    std::error_code ec;
    std::filesystem::remove(WithSuffix(file_, "-shm"), ec);
  }
  if (outcome != OpenOutcome::Opened) {
    values_.clear();
    problem_ = (outcome == OpenOutcome::Damaged ? "damaged: " : "cannot be read: ") + reason;
  }
}

void EngineStore::KeepAsideAndStartFresh(const std::string& reason) {
  values_.clear();
  pending_.clear();
  if (access_ == Access::ReadOnly) {
    problem_ = reason;
    return;
  }
  KeepFilesAsTheyAre();
  CloseDatabase();
  MoveDamagedFilesAside(reason);
  std::string why;
  if (TryOpen(why) == OpenOutcome::Opened) return;
  KeepFilesAsTheyAre();
  CloseDatabase();
  values_.clear();
  engine::Log::Error("Preferences store " + file_.string() + " could not be opened: " + why +
                     "; values are kept in memory only");
}

EngineStore::~EngineStore() { Close(); }

const StoredEntry* EngineStore::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int EngineStore::GetInt(const std::string& key, int defaultValue) const {
  const StoredEntry* e = Find(key);
  const int* v = e != nullptr ? std::get_if<int>(&e->value) : nullptr;
  return v != nullptr ? *v : defaultValue;
}

float EngineStore::GetFloat(const std::string& key, float defaultValue) const {
  const StoredEntry* e = Find(key);
  const float* v = e != nullptr ? std::get_if<float>(&e->value) : nullptr;
  return v != nullptr ? *v : defaultValue;
}

std::string EngineStore::GetString(const std::string& key, const std::string& defaultValue) const {
  const StoredEntry* e = Find(key);
  const std::string* v = e != nullptr ? std::get_if<std::string>(&e->value) : nullptr;
  return v != nullptr ? *v : defaultValue;
}

namespace {

// Assigns in place when the slot already holds a T, so rewriting a string reuses its buffer.
template <class T>
void AssignValue(StoredValue& slot, const T& value) {
  if (T* current = std::get_if<T>(&slot)) {
    *current = value;
  } else {
    slot = value;
  }
}

}  // namespace

template <class T>
std::uint64_t EngineStore::Put(const std::string& key, const T& value) {
  StoredEntry& entry = values_[key];
  AssignValue(entry.value, value);
  entry.revision = ++lastRevision_;
  if (!pending_.contains(key)) pending_.insert(key);  // no node allocation for a key already pending
  return entry.revision;
}

std::uint64_t EngineStore::SetInt(const std::string& key, int value) { return Put(key, value); }

std::uint64_t EngineStore::SetFloat(const std::string& key, float value) { return Put(key, value); }

std::uint64_t EngineStore::SetString(const std::string& key, const std::string& value) {
  return Put(key, value);
}

void EngineStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) != 0) pending_.insert(key);
}

std::vector<std::string> EngineStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& [key, entry] : values_) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

bool EngineStore::Save() {
  if (beforeSave_) {
    if (std::string refused = beforeSave_(); !refused.empty()) {
      lastSaveProblem_ = std::move(refused);
      return false;
    }
  }
  if (pending_.empty()) return true;
  std::string reason;
  if (db_ == nullptr && !connectionLost_) {
    if (!reportedNoFile_) {
      engine::Log::Error("Preferences store " + file_.string() +
                         " is not open; changes are kept in memory only and will be lost at exit");
      reportedNoFile_ = true;
    }
    lastSaveProblem_ = "the store is not open";
    return false;
  }
  // A connection that failed once may never write again (SQLite keeps a read-only -shm mapped), so
  // a failed commit is retried once on a fresh connection after mending our companion files.
  const bool committed = (db_ != nullptr && (newFileUnflushed_ ? CommitToNewFile(reason) : Commit(reason))) ||
                         (Reconnect(reason) && Commit(reason));
  if (!committed) {
    if (std::string unwritable = UnwritableFiles(file_); !unwritable.empty()) reason += ": " + unwritable;
    // Balance changes save at once, so a store that cannot write fails often: one line per cause.
    if (reason != lastSaveProblem_)
      engine::Log::Error("Saving preferences to " + file_.string() + " failed: " + reason +
                         "; the changes stay pending");
    lastSaveProblem_ = reason;
    return false;
  }
  lastSaveProblem_.clear();
  if (engine::Log::DebugEnabled()) {  // Save runs in frames: no text is built unless asked for
    engine::Log::Debug("Preferences store " + file_.string() + " saved " + std::to_string(pending_.size()) +
                       " changes");
  }
  pending_.clear();
  return true;
}

bool EngineStore::Commit(std::string& reason) {
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    reason = Describe(db_, rc);
    return false;
  }
  for (const std::string& key : pending_) {
    auto it = values_.find(key);
    sqlite3_stmt* stmt = it != values_.end() ? upsert_ : delete_;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != values_.end()) {
      const StoredValue& v = it->second.value;
      if (const int* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(stmt, 2, *i);
      } else if (const float* f = std::get_if<float>(&v)) {
        sqlite3_bind_double(stmt, 2, static_cast<double>(*f));
      } else {
        const std::string& s = std::get<std::string>(v);
        sqlite3_bind_text(stmt, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
    }
    rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
      reason = Describe(db_, rc);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    reason = Describe(db_, rc);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

void EngineStore::Close() {
  if (db_ == nullptr && !connectionLost_) return;
  Save();
  connectionLost_ = false;
  CloseDatabase();
}

void EngineStore::CloseDatabase() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  upsert_ = nullptr;
  delete_ = nullptr;
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// A new connection to the database this store has already read: the values in memory are newer than
// the file's, so no row is read again. On failure db_ stays null and the next Save tries again.
bool EngineStore::Reconnect(std::string& reason) {
  CloseDatabase();
  connectionLost_ = true;
  RepairCompanionModes(file_);
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    rc = QueryFirstText(db_, "PRAGMA journal_mode=WAL", nullptr);
  }
  if (rc == SQLITE_OK) rc = QueryFirstText(db_, "PRAGMA synchronous=FULL", nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kDelete, -1, &delete_, nullptr);
  if (rc != SQLITE_OK) {
    reason = Describe(db_, rc);
    CloseDatabase();
    return false;
  }
  // A new file whose first save failed may be in WAL mode already with its header never flushed:
  // flushed first, so no WAL commit is durable before the file that makes it one.
  if (newFileUnflushed_ && !FlushNewFile(reason)) {
    CloseDatabase();
    return false;
  }
  connectionLost_ = false;
  return true;
}

EngineStore::OpenOutcome EngineStore::TryOpen(std::string& reason) {
  auto fail = [&](int code) {
    reason = Describe(db_, code);
    return IsDamage(code) ? OpenOutcome::Damaged : OpenOutcome::Unavailable;
  };
  const bool readOnly = access_ == Access::ReadOnly;
  const bool creating = !readOnly && IsNewDatabase(file_);
  newFileUnflushed_ = newFolderEntryUnflushed_ = false;
  int rc = readOnly ? OpenReadOnly()
                    : sqlite3_open_v2(file_.c_str(), &db_,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
  if (readOnly) return ReadRows(reason);
  if (creating) {
    // Nothing here needs a sync until the first save flushes the file (see the contract).
    rc = QueryFirstText(db_, "PRAGMA synchronous=OFF", nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  } else {
    rc = SwitchToWal(db_, file_);
    if (rc != SQLITE_OK) return fail(rc);
    rc = QueryFirstText(db_, "PRAGMA synchronous=FULL", nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = CheckIntegrity(db_, reason);
    if (rc == kIntegrityFailed) return OpenOutcome::Damaged;
    if (rc != SQLITE_OK) return fail(rc);
  }

  rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_prepare_v2(db_, kDelete, -1, &delete_, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  if (creating) {
    newFileUnflushed_ = true;
    newFolderEntryUnflushed_ = folderSync_ == nullptr;
    if (folderSync_ != nullptr) folderSync_->Add(file_.parent_path());
  }
  return ReadRows(reason);
}

// The integrity check (read-only stores: there it has not run yet) and every row into memory.
EngineStore::OpenOutcome EngineStore::ReadRows(std::string& reason) {
  auto fail = [&](int code) {
    reason = Describe(db_, code);
    return IsDamage(code) ? OpenOutcome::Damaged : OpenOutcome::Unavailable;
  };
  int rc = SQLITE_OK;
  if (access_ == Access::ReadOnly) {
    rc = CheckIntegrity(db_, reason);
    if (rc == kIntegrityFailed) return OpenOutcome::Damaged;
    if (rc != SQLITE_OK) return fail(rc);
    if (!HasPrefsTable()) return OpenOutcome::Opened;  // a database that never held a value
  }

  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &select, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(keyText != nullptr ? keyText : "",
                    static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    StoredEntry entry;
    entry.revision = ++lastRevision_;
    switch (sqlite3_column_type(select, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(select, 1);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
          engine::Log::Error("Preferences store: the integer under \"" + key +
                             "\" does not fit 32 bits; it reads as absent");
          continue;
        }
        entry.value = static_cast<int>(v);
        break;
      }
      case SQLITE_FLOAT:
        entry.value = static_cast<float>(sqlite3_column_double(select, 1));
        break;
      case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        entry.value = std::string(text != nullptr ? text : "",
                                  static_cast<std::size_t>(sqlite3_column_bytes(select, 1)));
        break;
      }
      default:
        engine::Log::Error("Preferences store: the value under \"" + key +
                           "\" is not an int, float or string; it reads as absent");
        continue;
    }
    values_.insert_or_assign(std::move(key), std::move(entry));
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return fail(rc);
  return OpenOutcome::Opened;
}

// The first save of a database this store made: the values go into the file in one rollback-journal
// transaction, the file switches to WAL mode, and one fsync makes both durable (the folder entry
// too unless a FolderSync has it). The switch leaves the -wal empty (every value went into the file
// itself), so there is nothing to checkpoint. On failure the writes stay pending and the file stays
// unflushed: the save goes on through Reconnect, which flushes the file before any WAL commit, so
// this runs at most once per new file.
bool EngineStore::CommitToNewFile(std::string& reason) {
  if (!Commit(reason)) return false;
  int rc = SwitchToWal(db_, file_);
  if (rc != SQLITE_OK) {
    reason = Describe(db_, rc);
    return false;
  }
  if (!FlushNewFile(reason)) return false;
  rc = QueryFirstText(db_, "PRAGMA synchronous=FULL", nullptr);
  if (rc != SQLITE_OK) {
    // Durable already; the next save goes through a new connection, which sets it.
    reason = Describe(db_, rc);
    return false;
  }
  return true;
}

bool EngineStore::FlushNewFile(std::string& reason) {
  const std::string error =
      newFolderEntryUnflushed_ ? engine::SyncFileAndFolder(file_) : engine::SyncFile(file_);
  if (!error.empty()) {
    reason = "flushing the new database: " + error;
    return false;
  }
  newFileUnflushed_ = newFolderEntryUnflushed_ = false;
  return true;
}

void EngineStore::OpenOrRecover() {
  std::string reason;
  OpenOutcome outcome = TryOpen(reason);
  if (outcome == OpenOutcome::Opened) {
    engine::Log::Debug("Preferences store " + file_.string() + " opened with " + std::to_string(values_.size()) +
                       " values");
    return;
  }
  engine::Log::Debug("Preferences store " + file_.string() + " did not open: " + reason +
                     (outcome == OpenOutcome::Damaged ? " (damaged)" : " (unavailable)"));
  KeepFilesAsTheyAre();
  CloseDatabase();
  values_.clear();
  if (outcome == OpenOutcome::Damaged) {
    MoveDamagedFilesAside(reason);
    if (!Exists(file_) && !Exists(WithSuffix(file_, "-wal"))) outcome = TryOpen(reason);
    if (outcome == OpenOutcome::Opened) return;
    KeepFilesAsTheyAre();
    CloseDatabase();
    values_.clear();
  }
  engine::Log::Error("Preferences store " + file_.string() + " could not be opened: " + reason +
                     "; values are kept in memory only");
}

void EngineStore::KeepFilesAsTheyAre() {
  if (db_ == nullptr) return;
  // Closing a WAL connection normally checkpoints into the main file and deletes the -wal file; a
  // file we could not use must reach the aside copy (or stay) exactly as it was.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  int persist = 1;
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
}

void EngineStore::MoveDamagedFilesAside(const std::string& reason) {
  const std::filesystem::path aside = engine::UnusedKeptAsideName(file_);
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    engine::Log::Error("Preferences store " + file_.string() + " is damaged (" + reason +
                       ") and could not be moved aside: " + ec.message());
    return;
  }
  for (const char* companion : {"-wal", "-shm"}) {
    std::filesystem::path from = WithSuffix(file_, companion);
    if (Exists(from)) std::filesystem::rename(from, WithSuffix(aside, companion), ec);
  }
  engine::Log::Error("Preferences store " + file_.string() + " is damaged (" + reason +
                     "); moved it to " + aside.string() + " and started empty");
}

}  // namespace store
