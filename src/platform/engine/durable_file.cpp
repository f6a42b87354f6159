#include "platform/engine/durable_file.h"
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

std::string WriteFileDurably(const std::filesystem::path& file, std::string_view data) {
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
  for (std::size_t done = 0; done < data.size();) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return abandon("write", errno);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return abandon("fsync", errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("close", errno);
  if (::rename(temp.c_str(), file.c_str()) != 0) return abandon("rename", errno);
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace engine
