/*
 * Ties the lock to the object's lifetime: the constructor opens and locks the file, and the
 * destructor closes the descriptor, which lets the lock go.
 */
#include "app/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/private_directory.h"

namespace app {

DataDirLock::DataDirLock(const std::filesystem::path& dataDir) {
  if (std::error_code ec = engine::CreatePrivateDirectories(dataDir)) {
    throw DataDirLockError("data directory " + dataDir.string() + " cannot be created: " + ec.message());
  }
  const std::filesystem::path file = LockFile(dataDir);
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) throw DataDirLockError("cannot open " + file.string() + ": " + std::strerror(errno));
  int rc;
  do {
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; a signal's EINTR
    // is tried again.
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    ::close(fd_);
    // A constructor that throws gets no destructor call, so the descriptor is closed here, after
    // errno is saved.
    fd_ = -1;
    if (error == EWOULDBLOCK) {
      throw DataDirBusy("data directory " + dataDir.string() +
                        " is in use by another nightlane process; one game per data directory");
    }
    throw DataDirLockError("cannot lock " + file.string() + ": " + std::strerror(error));
  }
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace app
