#pragma once
// Static access to the encrypted layer of the attached preferences store (see Prefs::Attach), for
// the few game components that use it directly. Same stored form as Prefs. Main thread only.
// With no store attached: Initialize() logs and returns false, IsInitialized() is false, writes are
// dropped (logged once, as for Prefs) and reads give their defaults.
#include <string>

namespace store {

class EncryptedPrefs {
 public:
  // Prepares the key material; harmless to repeat (see EncryptedStore::Initialize).
  static bool Initialize();
  static bool IsInitialized();
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = {});
};

}  // namespace store
