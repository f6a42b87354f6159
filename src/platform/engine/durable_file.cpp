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

}  // namespace

void FolderSync::Add(const std::filesystem::path& folder) {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& f : folders_)
    if (f == folder) return;
  folders_.push_back(folder);
}

std::string FolderSync::Sync() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::string error;
  for (const auto& folder : folders_) {
    const int result = posix_io::SyncFolder(folder);
    if (result != 0 && error.empty()) error = Failed("folder fsync", result);
  }
  folders_.clear();
  return error;
}

std::string WriteFileDurably(const std::filesystem::path& file, std::string_view data, FolderSync* folderSync) {
  const std::filesystem::path folder = file.parent_path();
  if (!folder.empty()) {
    if (std::error_code ec = CreatePrivateDirectories(folder)) return Failed("creating the folder", ec.value());
  }
  // Unique per process and per call, so two writers (two processes, or two threads) never share
  // a temporary: each renames its own complete file into place.
  static std::atomic<unsigned> calls{0};
  std::filesystem::path temp = file;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(calls.fetch_add(1));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Failed("open", errno);
  auto abandon = [&](const char* step, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return Failed(step, error);
  };
  if (!posix_io::WriteAll(fd, data.data(), data.size())) return abandon("write", errno);
  if (::fsync(fd) != 0) return abandon("fsync", errno);
  const int closed = ::close(fd);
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

std::string SyncFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failed("open", errno);
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return synced == 0 ? std::string() : Failed("fsync", synced);
}

std::string SyncFileAndFolder(const std::filesystem::path& file) {
  if (std::string error = SyncFile(file); !error.empty()) return error;
  const int dirSynced = posix_io::SyncFolder(file.parent_path());
  return dirSynced == 0 ? std::string() : Failed("folder fsync", dirSynced);
}

}  // namespace engine
