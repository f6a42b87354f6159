#pragma once
// Replaces a small file so that it holds either its old or its new content after a crash or power
// loss, never a mix: write a temporary beside it (named per process and call), flush it to disk, rename it over the file, then
// flush the folder entry. Used for the per-installation files (device identifier, push token,
// the sandbox store's open transactions). DurableBatch makes several new files so together.
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Flushes folder entries once for several files made together (the per-installation files of a
// first run): each file is still flushed and renamed into place at once, only the folder's fsync
// waits for Sync() or the destructor. Until then a crash may forget the new names, never leave a
// partial file. Add may be called from several threads at once (files made side by side).
class FolderSync {
 public:
  FolderSync() = default;
  ~FolderSync() { Sync(); }
  FolderSync(const FolderSync&) = delete;
  FolderSync& operator=(const FolderSync&) = delete;

  void Add(const std::filesystem::path& folder);
  // One fsync per distinct folder added since the last call. Empty text on success, else
  // "folder fsync failed: <reason>" for the first that failed.
  std::string Sync();

 private:
  std::mutex mutex_;
  std::vector<std::filesystem::path> folders_;
};

// Creates missing folders. Returns empty text on success, else "<step> failed: <reason>" (steps:
// "creating the folder", "open", "write", "fsync", "close", "rename"); the temporary is removed.
// With a FolderSync the folder's fsync is left to it.
std::string WriteFileDurably(const std::filesystem::path& file, std::string_view data,
                             FolderSync* folderSync = nullptr);

// Makes several new small files durable together, paying the disk's flush latency about once
// rather than once per file (a first run's per-installation files: the store's key, the device
// identifier, the push token).
//
// Contract:
//  - Stage writes a file's bytes to a temporary beside it (mode 0600, named per process and call)
//    and starts their writeback; nothing appears under the file's own name yet.
//  - Place flushes every staged temporary, then links each into place, then removes it. A name
//    only ever appears for bytes already on disk, so after a crash at any step each file is either
//    absent or whole (a temporary may be left behind, never a partial file under the real name).
//  - A file that exists under its name by the time Place links it stands, untouched (another
//    process made it meanwhile, or an earlier run did): Place never replaces or truncates a file.
//  - The new names reach the disk with the folder's fsync, which Place leaves to the FolderSync
//    given: its owner syncs it before anything relies on the files.
//  - The destructor removes the temporaries of files staged but not placed.
//  - One thread at a time (Stage on one thread and Place on another is fine when the second is
//    started after the first's last Stage).
class DurableBatch {
 public:
  DurableBatch() = default;
  ~DurableBatch();
  DurableBatch(const DurableBatch&) = delete;
  DurableBatch& operator=(const DurableBatch&) = delete;

  // Creates missing folders. Empty text on success, else "<step> failed: <reason>" (steps:
  // "creating the folder", "open", "write"); nothing is left behind then.
  std::string Stage(const std::filesystem::path& file, std::string_view data);

  // What became of one staged file, in the order staged.
  struct Placed {
    std::filesystem::path file;
    // Empty when the file is in place (made now, or one already there stands); else "<step>
    // failed: <reason>" (steps: "fsync", "close", "link") and nothing was made under its name.
    std::string error;
  };
  // See the contract. A second call places only what was staged since the first.
  std::vector<Placed> Place(FolderSync& folderSync);

 private:
  struct Staged {
    std::filesystem::path file, temp;
    int fd = -1;  // open from Stage until Place flushes it
  };
  std::vector<Staged> staged_;
};

// Flushes a file another writer made (a database created without syncing). Empty text on success,
// else "<step> failed: <reason>" (steps: "open", "fsync").
std::string SyncFile(const std::filesystem::path& file);

// Flushes a file another writer made (a database created without syncing) and then its folder
// entry, so both the content and the name survive a crash. Empty text on success, else
// "<step> failed: <reason>" (steps: "open", "fsync", "folder fsync").
std::string SyncFileAndFolder(const std::filesystem::path& file);

}  // namespace engine
