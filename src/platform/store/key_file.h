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
//  - A first run may make its key material in memory (NewKey) and use it at once while the file is
//    written in a batch of files made together (Stage): a file already there when the batch places
//    it stands, so staging never replaces key material. Ensure then checks that the file holds that
//    key, making the file itself when the batch could not; nothing may be saved under the key
//    before Ensure succeeds.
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

  // New key material from the OS random source; empty when it cannot be read.
  static std::optional<ValueCipher::Key> NewKey();
  // Empty text on success, else why nothing was staged (Ensure then makes the file itself).
  static std::string Stage(const std::filesystem::path& file, const ValueCipher::Key& key,
                           engine::DurableBatch& batch);
  // Empty text when the file holds key, on disk with its folder entry (made now when missing, the
  // same way LoadOrCreate makes one); else why not: the file holds other key material, or cannot be
  // read or made. Never replaces a file.
  static std::string Ensure(const std::filesystem::path& file, const ValueCipher::Key& key);
};

}  // namespace store
