#pragma once
// The encrypted preferences store: each value lives in the engine store as sealed text (see
// ValueCipher) under its plain key name; ints and floats are sealed as their decimal text.
//
// Contract:
//  - Initialize() loads the key material from the key file, creating the file on first use (see
//    KeyFile). Repeating it is harmless: loaded key material is kept and an existing file is never
//    regenerated. A read or write before Initialize() initialises first, so call order cannot lose
//    a value.
//  - When the key material cannot be loaded (key file unreadable, of the wrong size, not a file),
//    Initialize() logs why and returns false; reads then give their defaults and writes are refused
//    (logged once), leaving the key file and every stored value untouched, so putting the right key
//    file back recovers everything. Only another explicit Initialize() tries again.
//  - A value that fails to open (altered, copied under another key, sealed with other key material)
//    or to convert to the requested type reads as the read's default and stays stored until it is
//    overwritten. With error logging on (the default) each such value is logged once.
//  - The store carries a check value, sealed under the key, in a row the program owns (kCheckKey).
//    When Initialize() finds that it does not open under the loaded key material (a database or a
//    -wal from another installation, a key file that was replaced), or finds no check value and
//    enciphered values none of which opens, the database is kept aside with its -wal/-shm (see
//    EngineStore::KeepAsideAndStartFresh, logged at error level) and the store starts empty: a
//    mismatched pair can be put back together by hand, and is never overwritten value by value. A
//    read-only store is left as it is and reports the mismatch as its engine store's Problem().
//  - Opened values are cached in memory: a repeated read costs two hash lookups, no cipher work.
//  - A write of the value already stored changes nothing: no new seal, nothing pending, so a
//    session that rewrites what it found (the splash's copies of remote values) saves without a
//    commit. The first write of a key in a session opens its stored value to compare.
//  - A key's first write after a save is sealed at once, so a save of many keys written once each
//    (the session's end) commits without a burst of cipher work; a key written again before the
//    save is sealed when the engine store saves (its before-save hook; also when this store is
//    destroyed), so a value that changes every frame costs one seal per save, not one per write,
//    and its writes a cache update and an engine-store write of an empty placeholder. Every value
//    that reaches the file is sealed; until the save the engine store holds the placeholder
//    (presence and pending state are right at once, only the text is deferred). A seal that fails
//    at the save is logged, and that save commits nothing and reports false, so no placeholder is
//    ever written out (one that fails at a write leaves the placeholder for the save to seal).
//  - Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/store/engine_store.h"
#include "platform/store/value_cipher.h"

namespace engine {
class FolderSync;
}

namespace store {

class EncryptedStore {
 public:
  enum class ReadStatus { Absent, Readable, Unreadable };
  // The program's own row: not a preference, never shown as one.
  static inline const std::string kCheckKey = "__nightlane_store_check";

  EncryptedStore(EngineStore& engine, std::filesystem::path keyFile);
  ~EncryptedStore();
  EncryptedStore(const EncryptedStore&) = delete;
  EncryptedStore& operator=(const EncryptedStore&) = delete;

  // True when key material is loaded (now or earlier). A key file made now leaves its folder
  // entry to folderSync when one is given (see KeyFile).
  bool Initialize(engine::FolderSync* folderSync = nullptr);
  // A first run's key material, made in memory (KeyFile::NewKey) while its file is written
  // elsewhere (a batch of the installation's files): used at once, as Initialize uses loaded key
  // material. Before the first save that has anything to commit, waitForKeyFile is called (it
  // returns once that writer is done) and the key file is made sure to hold this key
  // (KeyFile::Ensure, which makes it when the writer could not). Until it does, no save commits
  // anything: each fails, logged, with why, so nothing sealed under a key that is not on disk is
  // ever stored. False, changing nothing, when key material is already loaded.
  bool UseNewKey(const ValueCipher::Key& key, std::function<void()> waitForKeyFile);
  bool IsInitialized() const { return cipher_ != nullptr; }
  const std::filesystem::path& KeyFilePath() const { return keyFile_; }

  // Each write returns true when the value was stored (pending until the engine store saves).
  bool SetString(const std::string& key, std::string_view text);
  bool SetInt(const std::string& key, int value);
  bool SetFloat(const std::string& key, float value);

  std::string GetString(const std::string& key, const std::string& defaultValue = {});
  int GetInt(const std::string& key, int defaultValue = 0);
  float GetFloat(const std::string& key, float defaultValue = 0.0f);

  // The opened text under key, or nullptr when the key is absent or its value cannot be opened.
  // Valid until the next write, delete or Initialize().
  const std::string* FindText(const std::string& key, ReadStatus* status = nullptr);

  // Presence of any value, readable or not: the engine store's own test.
  bool HasKey(const std::string& key) const { return engine_.HasKey(key); }
  void DeleteKey(const std::string& key);

  // Why writes were refused this session (no usable key material), with how many; empty when every
  // write was taken. A session that ends with refused writes lost progress and must say so.
  std::string RefusedWritesProblem() const;

  void SetErrorLogging(bool on) { logErrors_ = on; }
  EngineStore& Engine() { return engine_; }

 private:
  struct CacheEntry {
    std::uint64_t revision = 0;
    bool readable = false;
    bool reportedConversion = false;
    bool unsealed = false;  // written since the last seal: the engine store holds the placeholder
    std::uint64_t sealedInSaveRound = 0;  // the saveRound_ of this key's last seal at a write
    std::string text;
  };

  bool EnsureReady();
  // The before-save hook: the key file first (UseNewKey), then SealWrites. Empty text, or why the
  // save must not commit.
  std::string PrepareSave();
  // Empty text once the key material given to UseNewKey is in its file (or none was given).
  std::string StoreNewKeyFile();
  void CheckKeyMatchesStore();
  bool Write(const std::string& key, std::string_view plain);
  template <class Number>
  Number GetNumber(const std::string& key, Number defaultValue, const char* typeName);
  template <class Number>
  bool SetNumber(const std::string& key, Number value);
  void ReportConversion(const std::string& key, const char* type);
  // Seals every unsealed value into the engine store; false (logged) when one could not be sealed.
  bool SealWrites();
  void ForgetCache();

  EngineStore& engine_;
  std::filesystem::path keyFile_;
  std::unique_ptr<ValueCipher> cipher_;
  bool failed_ = false;
  bool reportedRefusal_ = false;
  std::string keyProblem_;        // why the key material could not be loaded, once it failed
  // UseNewKey's key material until its file holds it, and the wait for its writer (called once).
  std::optional<ValueCipher::Key> keyNotYetStored_;
  std::function<void()> waitForKeyFile_;
  std::string lastKeyFileProblem_;  // logged once per cause
  std::size_t refusedWrites_ = 0;
  bool logErrors_ = true;
  std::unordered_map<std::string, CacheEntry> cache_;
  std::size_t unsealed_ = 0;  // entries of cache_ with unsealed set
  std::uint64_t saveRound_ = 1;  // counts the engine store's saves (their before-save hooks)
  std::string sealed_;  // reused buffer for the write path
};

}  // namespace store
