/*
 * Ties the engine store and the encrypted store over it into one lifetime; engine_ is declared
 * first, so it exists before encrypted_ is handed it.
 */
#include "platform/store/prefs_store.h"

#include "platform/store/prefs.h"

namespace store {

std::filesystem::path PrefsStore::DatabaseFile(const std::filesystem::path& dataDir) {
  return dataDir / "prefs.db";
}

std::filesystem::path PrefsStore::KeyFileFor(const std::filesystem::path& dataDir,
                                             const std::filesystem::path& keyFile) {
  return keyFile.empty() ? dataDir / "prefs.key" : keyFile;
}

PrefsStore::PrefsStore(const std::filesystem::path& dataDir, const std::filesystem::path& keyFile,
                       EngineStore::Access access, engine::FolderSync* folderSync)
    : engine_(DatabaseFile(dataDir), access, folderSync), encrypted_(engine_, KeyFileFor(dataDir, keyFile)) {}

PrefsStore::~PrefsStore() {
  // Detached before closing, so Prefs can't reach a closed store; another attached store is left
  // alone.
  if (Prefs::Current() == this) Prefs::Detach();
  engine_.Close();
}

}  // namespace store
