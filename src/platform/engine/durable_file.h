#pragma once
// Replaces a small file so that it holds either its old or its new content after a crash or power
// loss, never a mix: write a temporary beside it (named per process and call), flush it to disk, rename it over the file, then
// flush the folder entry. Used for the per-installation files (device identifier, push token,
// the sandbox store's open transactions).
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

// Flushes a file another writer made (a database created without syncing). Empty text on success,
// else "<step> failed: <reason>" (steps: "open", "fsync").
std::string SyncFile(const std::filesystem::path& file);

// Flushes a file another writer made (a database created without syncing) and then its folder
// entry, so both the content and the name survive a crash. Empty text on success, else
// "<step> failed: <reason>" (steps: "open", "fsync", "folder fsync").
std::string SyncFileAndFolder(const std::filesystem::path& file);

}  // namespace engine
