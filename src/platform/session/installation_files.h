#pragma once
// A first run's per-installation files (the store's key, the push token, the device identifier),
// made together as background work while the caller makes the database: written side by side and
// flushed, so the disk's flush latency is paid about once for all of them (engine::DurableBatch),
// and each appears under its name only once whole. Then their folder entries and the database's are
// flushed at once.
//
// Contract:
//  - The work starts on the pool at construction. A file already there (an earlier run's, beside a
//    database since deleted) is kept as it is, never replaced. WaitPlaced returns once every file is in place or
//    given up; a file given up (its staging or placing failed) is missing, and its owner makes it
//    as on any run, reporting a failure in its own words. The device identifier, which its user
//    takes from memory, is the exception: Finish logs why it was not stored (it lives for this
//    run only).
//  - DatabaseMade says the database file exists: the folder flush waits for it, so one flush
//    covers every name. Finish waits for that flush and returns its problem (empty: none).
//  - The destructor waits for the work, which then flushes without waiting for the database.
//  - Main thread (the work itself runs on the pool, which must run it: no Shutdown before Finish
//    or destruction).
#include <filesystem>
#include <future>
#include <string>

#include "platform/engine/durable_file.h"
#include "platform/engine/task_pool.h"

namespace session {

class InstallationFiles {
 public:
  struct Wanted {
    std::filesystem::path dataDir;
    std::filesystem::path keyFile;  // empty: no key now (the store makes it on first use)
    bool pushToken = false;
    std::string deviceId;  // empty: none to store (there is a file, or the settings name one)
  };

  // folders: where the names' flush is recorded; also flushed by the work, so it must outlive it.
  InstallationFiles(engine::TaskPool& pool, Wanted wanted, engine::FolderSync& folders);
  ~InstallationFiles();
  InstallationFiles(const InstallationFiles&) = delete;
  InstallationFiles& operator=(const InstallationFiles&) = delete;

  void DatabaseMade();
  void WaitPlaced();
  std::string Finish();

 private:
  struct Outcome {
    std::string deviceIdProblem;
    std::string folderProblem;
  };
  Outcome Make();

  Wanted wanted_;
  engine::FolderSync& folders_;
  engine::DurableBatch batch_;
  std::promise<void> placed_, databaseMade_;
  std::future<void> placedSeen_;        // the main thread's
  std::future<void> databaseMadeSeen_;  // the work's
  bool databaseMadeSaid_ = false;
  std::packaged_task<Outcome()> work_;
  std::future<Outcome> outcome_;
};

}  // namespace session
