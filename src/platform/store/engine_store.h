#pragma once
// The engine's persistent key-value store: ints, floats and strings in one SQLite file (WAL mode).
//
// Contract:
//  - The file is read once, when the store opens; every read afterwards comes from memory.
//  - Writes and deletes are pending until Save(), which commits all of them in one transaction with
//    synchronous=FULL: after Save() returns true they survive a crash of the process or the machine.
//    Close() and the destructor save. Without a save, a killed process loses its pending writes but
//    the file stays consistent.
//  - A database this store makes (no file, or an empty one) costs one durable write, not a dozen:
//    its table is made without syncs in a rollback journal, and its first Save() writes the values
//    there, switches the file to WAL mode and flushes it once (fsync) before returning true; later
//    saves are WAL commits as above. Its folder entry is flushed by the FolderSync given to the
//    constructor (whose owner syncs it before any save) or else by that first save. Until that save
//    returns, nothing in the file was reported saved: a crash of the machine leaves at worst an
//    empty file (made again) or a damaged one (moved aside), and a killed process a consistent one.
//  - A file that SQLite reports as corrupt or as not a database, or that fails the integrity check,
//    is renamed to "<file>.damaged-<UTC time>" (its -wal and -shm files too, same suffix), never
//    deleted; an error is logged and the store starts empty.
//  - Any other open failure (no permission, locked by another writer, disk error) leaves the file
//    alone: the store runs from memory only, logs an error, and Save() reports false.
//  - A save that fails on an open store is tried once more on a new connection, after giving our
//    own -wal/-shm files back their owner's read and write (SQLite makes them with the database's
//    mode, so a spell of read-only prefs.db would otherwise break every later save). A save that
//    still fails logs the files that cannot be written (once while the cause stays the same); the
//    writes stay pending for the next save.
//  - A key holds one value; a write replaces both value and type. A typed read of a value of
//    another type returns the default.
//  - Rows this program cannot represent (a null or blob value, an integer outside 32 bits) are
//    logged, left in the file untouched, and read as absent until overwritten.
//  - Access::ReadOnly (inspection) never creates, changes, narrows or moves a file: the database is
//    read once (with its -wal when there is one) and closed again; a file that is missing, damaged
//    or unusable leaves the store empty with Problem() saying why, and nothing is logged or saved.
//  - KeepAsideAndStartFresh moves a database the program cannot use, byte for byte with its
//    -wal/-shm, aside as damaged files are (logged at error level with the reason) and starts empty.
//  - Main thread only: there is no locking.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace engine {
class FolderSync;
}

struct sqlite3;
struct sqlite3_stmt;

namespace store {

using StoredValue = std::variant<int, float, std::string>;

struct StoredEntry {
  StoredValue value;
  // Distinct for every write made through this store, so a cache can tell a value changed.
  std::uint64_t revision = 0;
};

class EngineStore {
 public:
  enum class Access { ReadWrite, ReadOnly };

  // folderSync: see the contract (a database made here), used only while the constructor runs; null:
  // the first save flushes the folder.
  explicit EngineStore(std::filesystem::path file, Access access = Access::ReadWrite,
                       engine::FolderSync* folderSync = nullptr);
  ~EngineStore();
  EngineStore(const EngineStore&) = delete;
  EngineStore& operator=(const EngineStore&) = delete;

  const std::filesystem::path& File() const { return file_; }
  // False when the file could not be opened (or after Close()): values then live in memory only.
  bool IsPersistent() const { return db_ != nullptr; }
  Access access() const { return access_; }
  // Read-only stores: why the file could not be read (empty when it was).
  const std::string& Problem() const { return problem_; }
  // Read-write: see the contract. Read-only: records reason as the Problem() and empties the store.
  void KeepAsideAndStartFresh(const std::string& reason);

  bool HasKey(const std::string& key) const { return values_.find(key) != values_.end(); }
  // The stored entry, or nullptr when the key is absent. Valid until the next write or delete.
  const StoredEntry* Find(const std::string& key) const;

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;

  // Each returns the revision of the entry just written.
  std::uint64_t SetInt(const std::string& key, int value);
  std::uint64_t SetFloat(const std::string& key, float value);
  std::uint64_t SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);

  // Every stored key, sorted.
  std::vector<std::string> Keys() const;
  bool HasPendingWrites() const { return !pending_.empty(); }

  // A layer above that defers work to the save (the encrypted store seals its values then) hands
  // it over here: Save() calls hook first, and when it returns a problem (non-empty text) commits
  // nothing and returns false with that problem as LastSaveProblem(). One hook; an empty function
  // removes it.
  void SetBeforeSave(std::function<std::string()> hook) { beforeSave_ = std::move(hook); }

  // Commits every pending write and delete in one transaction. True when nothing was pending or the
  // commit succeeded; false (logged, writes stay pending) when it failed or the store has no file.
  bool Save();
  // Why the last save failed; empty when it succeeded (or none has failed).
  const std::string& LastSaveProblem() const { return lastSaveProblem_; }
  // Saves, then closes the file. The values stay readable from memory.
  void Close();

 private:
  enum class OpenOutcome { Opened, Damaged, Unavailable };

  OpenOutcome TryOpen(std::string& reason);
  OpenOutcome ReadRows(std::string& reason);
  bool CommitToNewFile(std::string& reason);
  bool FlushNewFile(std::string& reason);
  void OpenOrRecover();
  bool Reconnect(std::string& reason);
  void KeepFilesAsTheyAre();
  void MoveDamagedFilesAside(const std::string& reason);
  void CloseDatabase();
  template <class T>
  std::uint64_t Put(const std::string& key, const T& value);
  bool Commit(std::string& reason);

  int OpenReadOnly();
  bool HasPrefsTable();
  void OpenForInspection();

  std::filesystem::path file_;
  Access access_ = Access::ReadWrite;
  std::string problem_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::unordered_map<std::string, StoredEntry> values_;
  // Keys written or deleted since the last successful save.
  std::unordered_set<std::string> pending_;
  std::uint64_t lastRevision_ = 0;
  std::function<std::string()> beforeSave_;
  bool reportedNoFile_ = false;
  bool connectionLost_ = false;  // a save dropped the connection and could not make a new one
  engine::FolderSync* folderSync_ = nullptr;  // during the constructor only
  // A database made by this store that no save has flushed yet (see the contract), and whether its
  // folder entry is that save's to flush too.
  bool newFileUnflushed_ = false;
  bool newFolderEntryUnflushed_ = false;
  std::string lastSaveProblem_;
};

}  // namespace store
