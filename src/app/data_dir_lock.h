#pragma once
// One game per data directory. Every process reads the store once and writes it back whole, so two
// games on one directory would overwrite each other's coins; `nightlane play` and the commands that
// change the store hold this lock for their whole run, and a second one is refused at start.
//
// Contract:
//  - An advisory lock (flock, exclusive) on "<dataDir>/.lock", a file made 0600 in a directory made
//    0700 when missing. The kernel drops it when the process ends, however it ends: no stale locks.
//  - Throws DataDirBusy naming the directory when another holder has it (another process, or another
//    lock object in this one); DataDirLockError when the file cannot be made or locked at all.
//  - Readers (prefs list/get) take no lock: they only read.
#include <filesystem>
#include <stdexcept>

namespace app {

struct DataDirLockError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct DataDirBusy : DataDirLockError {
  using DataDirLockError::DataDirLockError;
};

class DataDirLock {
 public:
  explicit DataDirLock(const std::filesystem::path& dataDir);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  static std::filesystem::path LockFile(const std::filesystem::path& dataDir) { return dataDir / ".lock"; }

 private:
  int fd_ = -1;
};

}  // namespace app
