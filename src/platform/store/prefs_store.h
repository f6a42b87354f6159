#pragma once
// One open preferences store: the engine store file <dataDir>/prefs.db and the encrypted store over
// it, with its key file (empty keyFile = <dataDir>/prefs.key). The data directory is created when
// missing (read-write only). Destroying it saves, and detaches it from Prefs when it is the attached
// store. A read-only store (inspection) changes no file; see EngineStore::Access. A folderSync flushes
// the folder entry of a database made here (EngineStore's contract).
#include <filesystem>

#include "platform/store/encrypted_store.h"
#include "platform/store/engine_store.h"

namespace store {

class PrefsStore {
 public:
  explicit PrefsStore(const std::filesystem::path& dataDir, const std::filesystem::path& keyFile = {},
                      EngineStore::Access access = EngineStore::Access::ReadWrite,
                      engine::FolderSync* folderSync = nullptr);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  EngineStore& Engine() { return engine_; }
  EncryptedStore& Encrypted() { return encrypted_; }

  static std::filesystem::path DatabaseFile(const std::filesystem::path& dataDir);
  static std::filesystem::path KeyFileFor(const std::filesystem::path& dataDir,
                                          const std::filesystem::path& keyFile);

 private:
  EngineStore engine_;
  EncryptedStore encrypted_;
};

}  // namespace store
