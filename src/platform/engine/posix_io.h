#pragma once
// The two POSIX steps every durable write here needs, done once: writing a whole buffer (a write may
// be short or interrupted) and syncing the folder that a rename or link changed (without it the new
// name may not survive a power cut, even though the file's bytes were synced).
#include <cstddef>
#include <filesystem>

namespace engine::posix_io {

// Writes all size bytes to fd, going on after short writes and EINTR; false on an error (errno
// says which) or when the file takes no more bytes.
bool WriteAll(int fd, const void* data, std::size_t size);

// fsync of the folder itself ("." when empty); 0, or the errno of the open or fsync that failed.
// Callers that only do their best ignore the result: the file itself is already on disk.
int SyncFolder(const std::filesystem::path& folder);

}  // namespace engine::posix_io
