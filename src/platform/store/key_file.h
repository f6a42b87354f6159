#pragma once
// The key material of the encrypted store: 256 bits from the OS random source in a file that only
// the user may read (mode 0600).
//
// Contract:
//  - LoadOrCreate reads an existing file and never replaces, rewrites or truncates it. A file of the
//    wrong size, not a regular file, or unreadable is an error: replacing it would make every value
//    sealed under it unreadable for good.
//  - When no file exists, one is made under a temporary name, flushed to disk and then linked into
//    place, so a crash never leaves a partial key file and two processes racing to create it end up
//    sharing whichever landed first.
//  - An existing file readable by group or others is restricted to the owner (and logged).
//  - Given a FolderSync, a new file's folder entry is flushed with the other files made with it
//    (the key must be on disk before a value sealed under it is saved: sync it before any save).
//  - Stage puts new key material into a batch of files made together (a first run's); once the
//    batch has placed it, LoadOrCreate loads it like any existing file. A file already there when
//    the batch places it stands: staging never replaces key material.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/store/value_cipher.h"

namespace engine {
class DurableBatch;
class FolderSync;
}

namespace store {

class KeyFile {
 public:
  struct Result {
    std::optional<ValueCipher::Key> key;  // empty on error
    bool created = false;                 // true when this call made the file
    std::string error;                    // why key is empty
  };

  static Result LoadOrCreate(const std::filesystem::path& file, engine::FolderSync* folderSync = nullptr);
  // Empty text on success, else why nothing was staged (LoadOrCreate then makes the file itself).
  static std::string Stage(const std::filesystem::path& file, engine::DurableBatch& batch);
};

}  // namespace store
