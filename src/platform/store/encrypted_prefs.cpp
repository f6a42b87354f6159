/*
 * Looks up the attached store through Prefs on each key-material call and tests it for null before
 * reaching its encrypted layer. String reads and writes hand over to Prefs, so both entry points
 * share one path and one stored form.
 */
#include "platform/store/encrypted_prefs.h"

#include "platform/engine/log.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"

namespace store {

bool EncryptedPrefs::Initialize() {
  PrefsStore* s = Prefs::Current();
  if (s == nullptr) {
    engine::Log::Error("Encrypted preferences: no store is open to initialise");
    return false;
  }
  return s->Encrypted().Initialize();
}

bool EncryptedPrefs::IsInitialized() {
  PrefsStore* s = Prefs::Current();
  return s != nullptr && s->Encrypted().IsInitialized();
}

void EncryptedPrefs::SetString(const std::string& key, const std::string& value) {
  Prefs::SetString(key, value);
}

std::string EncryptedPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Prefs::GetString(key, defaultValue);
}

}  // namespace store
