/*
 * Puts small files on disk through a temporary in the same folder, whose bytes are flushed before
 * the real name points at them. WriteFileDurably does this for one file and replaces what was
 * there, while DurableBatch splits it into Stage and Place and keeps an existing file. Both can
 * hand the folder flush to a FolderSync, whose Sync must run before the new names are relied on.
 */
#include "platform/engine/durable_file.h"
#include "platform/engine/posix_io.h"
#include "platform/engine/private_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {
namespace {

std::string Failed(const char* step, int error) { return std::string(step) + " failed: " + std::strerror(error); }

// Unique per process and per call, so two writers (two processes, or two threads) never share a
// temporary: each puts its own complete file into place.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
  static std::atomic<unsigned> calls{0};
  std::filesystem::path temp = file;
  // In process 41 the first call for "token" gives "token.tmp-41-0", the next call for any file
  // ends in "-1".
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(calls.fetch_add(1));
  return temp;
}

std::string CreateFolderOf(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  // A bare file name has no parent part, so there is nothing to create.
  if (folder.empty()) return {};
  const std::error_code ec = CreatePrivateDirectories(folder);
  return ec ? Failed("creating the folder", ec.value()) : std::string();
}

}  // namespace

void FolderSync::Add(const std::filesystem::path& folder) {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& f : folders_)
    if (f == folder) return;
  folders_.push_back(folder);
}

std::string FolderSync::Sync() {
  // Held through the flushes, so an Add from another thread waits and lands in the next round.
  const std::lock_guard<std::mutex> lock(mutex_);
  std::string error;
  for (const auto& folder : folders_) {
    const int result = posix_io::SyncFolder(folder);
    // Later folders are still flushed after a failure; only the first error is reported.
    if (result != 0 && error.empty()) error = Failed("folder fsync", result);
  }
  // Failed folders are dropped too, so a second Sync does not retry them.
  folders_.clear();
  return error;
}

std::string WriteFileDurably(const std::filesystem::path& file, std::string_view data, FolderSync* folderSync) {
  if (std::string error = CreateFolderOf(file); !error.empty()) return error;
  const std::filesystem::path folder = file.parent_path();
  const std::filesystem::path temp = TemporaryBeside(file);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Failed("open", errno);
  // Callers pass errno as an argument, so it is read before close and unlink can overwrite it.
  auto abandon = [&](const char* step, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return Failed(step, error);
  };
  if (!posix_io::WriteAll(fd, data.data(), data.size())) return abandon("write", errno);
  if (::fsync(fd) != 0) return abandon("fsync", errno);
  const int closed = ::close(fd);
  // Cleared before the check, so abandon does not close the same descriptor number twice.
  fd = -1;
  if (closed != 0) return abandon("close", errno);
  if (::rename(temp.c_str(), file.c_str()) != 0) return abandon("rename", errno);
  if (folderSync != nullptr) {
    folderSync->Add(folder);
  } else {
    posix_io::SyncFolder(folder);
  }
  return {};
}

DurableBatch::~DurableBatch() {
  // Place empties staged_, so only files never placed are left here.
  for (const Staged& s : staged_) {
    ::close(s.fd);
    ::unlink(s.temp.c_str());
  }
}

std::string DurableBatch::Stage(const std::filesystem::path& file, std::string_view data) {
  if (std::string error = CreateFolderOf(file); !error.empty()) return error;
  Staged staged{file, TemporaryBeside(file)};
  // O_EXCL makes an existing temporary name an error instead of writing into that file.
  staged.fd = ::open(staged.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (staged.fd < 0) return Failed("open", errno);
  if (!posix_io::WriteAll(staged.fd, data.data(), data.size())) {
    const int error = errno;
    ::close(staged.fd);
    ::unlink(staged.temp.c_str());
    return Failed("write", error);
  }
  // Starts the bytes towards the disk now, so the flushes in Place find them written or on their
  // way and wait for the disk about once for the whole batch. Only a hint: Place's fsync is what
  // makes them durable.
  (void)::sync_file_range(staged.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  // Reached only with all bytes written; the failures above clean up after themselves, so each
  // entry owns an open descriptor and a temporary.
  staged_.push_back(std::move(staged));
  return {};
}

std::vector<DurableBatch::Placed> DurableBatch::Place(FolderSync& folderSync) {
  std::vector<Placed> placed;
  placed.reserve(staged_.size());
  // All flushes come before the first link, so they can share the disk's work started in Stage. A
  // failure marks its own entry and the rest carry on.
  for (Staged& s : staged_) {
    Placed& p = placed.emplace_back(Placed{s.file, {}});
    if (::fsync(s.fd) != 0) p.error = Failed("fsync", errno);
    const int closed = ::close(s.fd);
    s.fd = -1;
    // An earlier fsync error is kept, being the first cause.
    if (p.error.empty() && closed != 0) p.error = Failed("close", errno);
  }
  for (std::size_t i = 0; i < staged_.size(); ++i) {
    const Staged& s = staged_[i];
    // link, not rename: a file of this name that appeared meanwhile is kept, never replaced.
    if (placed[i].error.empty() && ::link(s.temp.c_str(), s.file.c_str()) != 0 && errno != EEXIST)
      placed[i].error = Failed("link", errno);
    ::unlink(s.temp.c_str());
    // Also reached when the file already existed, so that name is flushed as well.
    if (placed[i].error.empty()) folderSync.Add(s.file.parent_path());
  }
  staged_.clear();
  return placed;
}

std::string SyncFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failed("open", errno);
  // The errno is taken before close can change it.
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return synced == 0 ? std::string() : Failed("fsync", synced);
}

std::string SyncFileAndFolder(const std::filesystem::path& file) {
  // Content first: if it cannot be flushed, the folder entry is not attempted.
  if (std::string error = SyncFile(file); !error.empty()) return error;
  const int dirSynced = posix_io::SyncFolder(file.parent_path());
  return dirSynced == 0 ? std::string() : Failed("folder fsync", dirSynced);
}

}  // namespace engine
