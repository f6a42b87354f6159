/*
 * Loads a fixed-size secret key from a file, or makes that file without ever replacing one already
 * there. LoadOrCreate and Ensure follow the same path: Load first, Create only when Load finds no
 * file, then Load once more if another process placed its file in between. Success or failure
 * travels in KeyFile::Result, where an empty error after a failed Create means that race was lost.
 * Working copies of the key are wiped once they are no longer needed; the copy in the Result that
 * LoadOrCreate returns is the caller's.
 */
#include "platform/store/key_file.h"

#include "platform/engine/posix_io.h"
#include "platform/engine/private_directory.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/engine/durable_file.h"
#include "platform/engine/log.h"
#include "platform/store/os_random.h"

namespace store {
namespace {

std::string ErrnoText() { return std::strerror(errno); }

// Reads exactly size bytes; false on a short read or an error.
bool ReadAll(int fd, unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, data + done, size - done);
    // A signal may interrupt the read before any byte arrives, so it is retried; a return of 0
    // means the file ended early and counts as failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Missing is kept apart from Failed because it alone permits making a new file.
enum class LoadOutcome { Loaded, Missing, Failed };

LoadOutcome Load(const std::filesystem::path& file, KeyFile::Result& result) {
  // With O_NOFOLLOW a symbolic link at this path fails to open and gives Failed, not Missing, so
  // no key is made in its place.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return LoadOutcome::Missing;
    result.error = "key file " + file.string() + " cannot be opened: " + ErrnoText();
    return LoadOutcome::Failed;
  }
  struct stat st {};
  LoadOutcome outcome = LoadOutcome::Failed;
  ValueCipher::Key key{};
  // The checks use the open descriptor, so they describe the very file that is read even if the
  // path changes meanwhile.
  if (::fstat(fd, &st) != 0) {
    result.error = "key file " + file.string() + " cannot be examined: " + ErrnoText();
  } else if (!S_ISREG(st.st_mode)) {
    result.error = "key file " + file.string() + " is not a regular file";
  } else if (st.st_size != static_cast<off_t>(key.size())) {
    result.error = "key file " + file.string() + " holds " + std::to_string(st.st_size) +
                   " bytes, expected " + std::to_string(key.size());
  } else if (!ReadAll(fd, key.data(), key.size())) {
    result.error = "key file " + file.string() + " cannot be read: " + ErrnoText();
  } else {
    // Mode 0644 & 077 gives 044, so the file is narrowed to 0600. If fchmod fails the key is still
    // loaded, without the log line.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) == 0) {
      engine::Log::Info("Key file " + file.string() +
                        " was readable by other users; restricted it to its owner");
    }
    result.key = key;
    outcome = LoadOutcome::Loaded;
  }
  OPENSSL_cleanse(key.data(), key.size());
  ::close(fd);
  return outcome;
}

// Makes the file holding key; false with result.error set on failure. A file that appears meanwhile
// wins (false with no error).
bool Create(const std::filesystem::path& file, const ValueCipher::Key& key, KeyFile::Result& result,
            engine::FolderSync* folderSync) {
  std::error_code ec;
  if (file.has_parent_path()) ec = engine::CreatePrivateDirectories(file.parent_path());

  // The temporary file sits beside the target because link() cannot cross file systems, and the
  // process id keeps two processes off each other's file. A leftover of the same name is removed
  // first, or O_EXCL would refuse it.
  std::filesystem::path temp = file.string() + ".new-" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool ok = fd >= 0;
  if (!ok) result.error = "key file " + file.string() + " cannot be created: " + ErrnoText();
  // The umask can strip bits from the mode given to open, so fchmod sets it exactly. The fsync
  // comes before the link, so the final name never refers to unwritten content.
  if (ok && (::fchmod(fd, 0600) != 0 || !engine::posix_io::WriteAll(fd, key.data(), key.size()) || ::fsync(fd) != 0)) {
    result.error = "key file " + file.string() + " cannot be written: " + ErrnoText();
    ok = false;
  }
  if (fd >= 0) ::close(fd);
  // Unlike rename, link fails with EEXIST when the target exists, which protects a key already in
  // use.
  if (ok && ::link(temp.c_str(), file.c_str()) != 0) {
    if (errno != EEXIST) result.error = "key file " + file.string() + " cannot be put in place: " + ErrnoText();
    ok = false;
  }
  ::unlink(temp.c_str());
  if (ok) {
    if (folderSync != nullptr) {
      folderSync->Add(file.parent_path());
    } else {
      engine::posix_io::SyncFolder(file.parent_path());
    }
    result.key = key;
    result.created = true;
  }
  return ok;
}

}  // namespace

std::optional<ValueCipher::Key> KeyFile::NewKey() {
  std::optional<ValueCipher::Key> key(std::in_place);  // returned as it is: no copy left behind
  if (!FillFromOsRandom(key->data(), key->size())) return std::nullopt;
  return key;
}

std::string KeyFile::Stage(const std::filesystem::path& file, const ValueCipher::Key& key,
                           engine::DurableBatch& batch) {
  std::string error =
      batch.Stage(file, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
  return error.empty() ? error : "key file " + file.string() + " cannot be staged: " + error;
}

std::string KeyFile::Ensure(const std::filesystem::path& file, const ValueCipher::Key& key) {
  // Needs a loaded key in found, and wipes it after a comparison whose time does not depend on
  // where the bytes differ.
  auto holds = [&](Result& found) {
    const bool same = CRYPTO_memcmp(found.key->data(), key.data(), key.size()) == 0;
    OPENSSL_cleanse(found.key->data(), found.key->size());
    return same ? std::string()
                : "key file " + file.string() + " holds other key material (another process made it meanwhile)";
  };
  Result result;
  LoadOutcome outcome = Load(file, result);
  if (outcome == LoadOutcome::Loaded) return holds(result);
  if (outcome == LoadOutcome::Failed) return result.error;
  // No FolderSync is passed, so Create flushes the folder itself before Ensure reports success.
  if (Create(file, key, result, nullptr)) {
    OPENSSL_cleanse(result.key->data(), result.key->size());
    return {};
  }
  if (!result.error.empty()) return result.error;
  if (Load(file, result) == LoadOutcome::Loaded) return holds(result);
  return result.error.empty() ? "key file " + file.string() + " disappeared while it was being created" : result.error;
}

KeyFile::Result KeyFile::LoadOrCreate(const std::filesystem::path& file, engine::FolderSync* folderSync) {
  Result result;
  LoadOutcome outcome = Load(file, result);
  // A Failed load returns here too: an unreadable or wrong-sized file must not lead to a new key.
  if (outcome != LoadOutcome::Missing) return result;
  std::optional<ValueCipher::Key> key = NewKey();
  if (!key) {
    result.error = "no random source available to make key file " + file.string();
    return result;
  }
  const bool created = Create(file, *key, result, folderSync);
  OPENSSL_cleanse(key->data(), key->size());
  if (created) return result;
  if (!result.error.empty()) return result;
  // Another process linked its file first: use that one.
  if (Load(file, result) == LoadOutcome::Missing) {
    result.error = "key file " + file.string() + " disappeared while it was being created";
  }
  return result;
}

}  // namespace store
