#pragma once
// A first run's per-installation files (the store's key, the push token, the device identifier),
// made together as background work while the caller makes the database: written side by side and
// flushed, so the disk's flush latency is paid about once for all of them (engine::DurableBatch),
// and each appears under its name only once whole. Then their folder entries and the database's are
// flushed at once.
//
// Contract:
//  - The files' contents are made by the caller, who uses them at once from memory (the store's
//    key through EncryptedStore::UseNewKey, the push token, the device identifier); the work only
//    stores them. It starts on the pool at construction. A file already there (an earlier run's,
//    beside a database since deleted, or another process's) is kept as it is, never replaced.
//  - DatabaseMade says the database file exists: the folder flush waits for it, so one flush
//    covers every name.
//  - Finish waits for the work and says what could not be stored: the caller stores the key or the
//    token itself then (or reports the device identifier as living for this run only). Once it
//    returns, every file placed, and its folder entry, is on disk.
//  - The destructor waits for the work, which then flushes without waiting for the database.
//  - Main thread (the work itself runs on the pool, which must run it: no Shutdown before Finish
//    or destruction).
#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "platform/engine/durable_file.h"
#include "platform/engine/task_pool.h"
#include "platform/store/value_cipher.h"

namespace session {

class InstallationFiles {
 public:
  struct Wanted {
    std::filesystem::path dataDir;
    std::filesystem::path keyFile;
    std::optional<store::ValueCipher::Key> key;  // empty: none to store
    std::string pushToken;                       // empty: none to store
    std::string deviceId;                        // empty: none to store
  };
  // What Finish found. Empty texts: stored (or not wanted). The key has no entry: the encrypted
  // store checks its file itself before its first commit (KeyFile::Ensure).
  struct Outcome {
    std::string pushTokenProblem;
    std::string deviceIdProblem;
    std::string folderProblem;
  };

  // folders: where the names' flush is recorded; also flushed by the work, so it must outlive it.
  InstallationFiles(engine::TaskPool& pool, Wanted wanted, engine::FolderSync& folders);
  ~InstallationFiles();
  InstallationFiles(const InstallationFiles&) = delete;
  InstallationFiles& operator=(const InstallationFiles&) = delete;

  void DatabaseMade();
  // Once only; rethrows what stopped the work.
  Outcome Finish();

 private:
  Outcome Make();

  Wanted wanted_;
  engine::FolderSync& folders_;
  engine::DurableBatch batch_;
  std::promise<void> databaseMade_;
  std::future<void> databaseMadeSeen_;  // the work's
  bool databaseMadeSaid_ = false;
  std::packaged_task<Outcome()> work_;
  std::future<Outcome> outcome_;
};

}  // namespace session
