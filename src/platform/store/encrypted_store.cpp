/*
 * Keeps opened text in a cache in front of an engine store that holds sealed text or an empty
 * placeholder. Reads and writes both go through FindText, which trusts a cache entry only while
 * its revision equals the engine store's and otherwise opens the stored value again. A write is
 * sealed at once or marks its entry unsealed, and the engine store's before-save hook seals the
 * marked ones before anything is committed. unsealed_ must match the number of marked entries,
 * because SealWrites skips its scan when it is zero.
 */
#include "platform/store/encrypted_store.h"

#include <openssl/crypto.h>

#include <charconv>
#include <system_error>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/parse_whole.h"
#include "platform/store/key_file.h"

namespace store {
namespace {

// What the engine store holds for a value written but not yet sealed (see the contract).
const std::string kUnsealedPlaceholder;

}  // namespace

EncryptedStore::EncryptedStore(EngineStore& engine, std::filesystem::path keyFile)
    : engine_(engine), keyFile_(std::move(keyFile)) {
  // The hook captures this, so the engine store must outlive this object and the destructor has to
  // replace the hook.
  engine_.SetBeforeSave([this] { return PrepareSave(); });
}

EncryptedStore::~EncryptedStore() {
  // The engine store may save after this store is gone: with everything sealed, and never while
  // the key those values are sealed under is not in its file.
  std::string refused = PrepareSave();
  if (refused.empty()) {
    engine_.SetBeforeSave({});
  } else {
    // Captures the text by value, since this object will be gone: each later save is refused with
    // the same reason.
    engine_.SetBeforeSave([refused] { return refused; });
  }
  ForgetCache();
  if (keyNotYetStored_) OPENSSL_cleanse(keyNotYetStored_->data(), keyNotYetStored_->size());
}

std::string EncryptedStore::PrepareSave() {
  // With nothing unsealed and nothing pending, a save neither waits for the key file's writer nor
  // touches the file.
  if (keyNotYetStored_ && (unsealed_ != 0 || engine_.HasPendingWrites())) {
    if (std::string problem = StoreNewKeyFile(); !problem.empty()) return problem;
  }
  if (!SealWrites()) return "a value could not be enciphered";
  return {};
}

std::string EncryptedStore::StoreNewKeyFile() {
  // The member is emptied before the call, so a save that retries after a failed Ensure does not
  // wait again.
  if (waitForKeyFile_) std::exchange(waitForKeyFile_, nullptr)();
  std::string problem = KeyFile::Ensure(keyFile_, *keyNotYetStored_);
  if (problem.empty()) {
    OPENSSL_cleanse(keyNotYetStored_->data(), keyNotYetStored_->size());
    keyNotYetStored_.reset();
    return {};
  }
  problem = "the store's key material is not stored: " + problem;
  // Compares with the last cause only: causes A, A, B, A give three log lines.
  if (problem != lastKeyFileProblem_) {
    engine::Log::Error("Encrypted preferences: " + problem + "; nothing is saved until it is");
    lastKeyFileProblem_ = problem;
  }
  return problem;
}

bool EncryptedStore::UseNewKey(const ValueCipher::Key& key, std::function<void()> waitForKeyFile) {
  if (cipher_ != nullptr) return false;
  cipher_ = std::make_unique<ValueCipher>(key);
  keyNotYetStored_ = key;
  waitForKeyFile_ = std::move(waitForKeyFile);
  ForgetCache();
  failed_ = false;
  reportedRefusal_ = false;
  // On an empty writable store this adds the check value as a pending write, so the next save
  // stores the key file even if no preference was written.
  CheckKeyMatchesStore();
  return true;
}

// Wipes the plain text before freeing it. Writes still waiting for their seal are dropped too, as
// their text is held nowhere else, so the destructor runs PrepareSave first.
void EncryptedStore::ForgetCache() {
  for (auto& [key, entry] : cache_) OPENSSL_cleanse(entry.text.data(), entry.text.size());
  cache_.clear();
  unsealed_ = 0;
}

bool EncryptedStore::SealWrites() {
  // Counted before the early return, so a save that finds nothing unsealed opens a new round too.
  ++saveRound_;  // each key's next write is its first of the new round
  if (unsealed_ == 0) return true;
  bool sealedAll = true;
  for (auto& [key, entry] : cache_) {
    if (!entry.unsealed) continue;
    const StoredEntry* stored = engine_.Find(key);
    if (stored == nullptr || stored->revision != entry.revision) {
      // Replaced or deleted in the engine store since: its own value stands.
      entry.unsealed = false;
      --unsealed_;
      continue;
    }
    if (!cipher_->Seal(entry.text, key, sealed_)) {
      engine::Log::Error("Encrypted preferences: the value for \"" + key +
                         "\" could not be enciphered; the save stores nothing and is tried again at the next");
      // The entry stays marked and counted, so the next save tries it again, while the loop goes
      // on sealing the others.
      sealedAll = false;
      continue;
    }
    // Sealing replaces the placeholder and so raises the revision, say from 7 to 8. Without
    // recording the 8, the next FindText would take the cached text for stale and decipher it
    // again.
    entry.revision = engine_.SetString(key, sealed_);
    entry.unsealed = false;
    --unsealed_;
  }
  return sealedAll;
}

bool EncryptedStore::Initialize(engine::FolderSync* folderSync) {
  if (cipher_ != nullptr) return true;
  KeyFile::Result loaded = KeyFile::LoadOrCreate(keyFile_, folderSync);
  if (!loaded.key) {
    failed_ = true;
    keyProblem_ = loaded.error;
    engine::Log::Error("Encrypted preferences: " + loaded.error +
                       "; stored values are left untouched, reads give defaults and writes are not stored");
    return false;
  }
  if (loaded.created) {
    std::size_t sealedValues = 0;
    for (const std::string& key : engine_.Keys()) {
      // Find cannot give null here: the key has just come from Keys() and nothing is deleted in
      // between.
      const auto* text = std::get_if<std::string>(&engine_.Find(key)->value);
      if (text != nullptr && ValueCipher::LooksSealed(*text)) ++sealedValues;
    }
    if (sealedValues != 0) {
      engine::Log::Error("Encrypted preferences: made new key material in " + keyFile_.string() +
                         " although the store holds " + std::to_string(sealedValues) +
                         " enciphered values; they read as defaults until overwritten");
    }
  }
  cipher_ = std::make_unique<ValueCipher>(*loaded.key);
  OPENSSL_cleanse(loaded.key->data(), loaded.key->size());
  ForgetCache();
  failed_ = false;
  reportedRefusal_ = false;
  CheckKeyMatchesStore();
  return true;
}

namespace {

// Compared exactly with what the check row opens to, so changing this text would make existing
// stores fail the check and be kept aside.
constexpr std::string_view kCheckText = "nightlane store check";

}  // namespace

// A check row decides alone. Without one, a single value that opens proves the key, so one damaged
// value does not condemn the store: if the first of three sealed values fails and the second
// opens, the search stops there and the store stays. A store with no sealed values counts as
// matching.
void EncryptedStore::CheckKeyMatchesStore() {
  std::string opened;
  std::string problem;
  if (const StoredEntry* check = engine_.Find(kCheckKey)) {
    const std::string* sealed = std::get_if<std::string>(&check->value);
    if (sealed == nullptr || !cipher_->Open(*sealed, kCheckKey, opened) || opened != kCheckText)
      problem = "its check value does not open under the key in " + keyFile_.string();
  } else {
    std::size_t sealedValues = 0;
    bool anyOpens = false;
    for (const std::string& key : engine_.Keys()) {
      const auto* text = std::get_if<std::string>(&engine_.Find(key)->value);
      if (text == nullptr || !ValueCipher::LooksSealed(*text)) continue;
      ++sealedValues;
      if (cipher_->Open(*text, key, opened)) {
        anyOpens = true;
        break;
      }
    }
    if (sealedValues != 0 && !anyOpens)
      problem = "none of its enciphered values opens under the key in " + keyFile_.string();
  }
  OPENSSL_cleanse(opened.data(), opened.size());
  if (!problem.empty()) {
    ForgetCache();
    engine_.KeepAsideAndStartFresh(problem);
  }
  // A store just started fresh has no check row and gets one here, as does an older one whose
  // values opened.
  if (engine_.access() == EngineStore::Access::ReadOnly || engine_.HasKey(kCheckKey)) return;
  if (cipher_->Seal(kCheckText, kCheckKey, sealed_)) engine_.SetString(kCheckKey, sealed_);
}

// After a failed load, failed_ keeps each further read or write from going back to the key file.
bool EncryptedStore::EnsureReady() {
  if (cipher_ != nullptr) return true;
  if (failed_) return false;
  return Initialize();
}

const std::string* EncryptedStore::FindText(const std::string& key, ReadStatus* status) {
  auto result = [&](ReadStatus s, const std::string* text) {
    if (status != nullptr) *status = s;
    return text;
  };
  // The engine store is asked before the cache, so a key deleted there directly reads as absent
  // even while its text is still cached.
  const StoredEntry* stored = engine_.Find(key);
  if (stored == nullptr) return result(ReadStatus::Absent, nullptr);

  auto it = cache_.find(key);
  // An unsealed entry carries its placeholder's revision, so its cached text is served and the
  // placeholder is never deciphered. If the engine store is written directly, say from revision 5
  // to 9, the entry no longer matches and the value is opened again.
  if (it == cache_.end() || it->second.revision != stored->revision) {
    if (!EnsureReady()) return result(ReadStatus::Unreadable, nullptr);
    stored = engine_.Find(key);  // a first initialisation may have kept the database aside
    if (stored == nullptr) return result(ReadStatus::Absent, nullptr);
    it = cache_.try_emplace(key).first;
    CacheEntry& entry = it->second;
    if (entry.unsealed) {  // the engine store's own value replaced the write: it stands
      entry.unsealed = false;
      --unsealed_;
    }
    // Recorded even when opening fails below, so an unreadable value is deciphered and logged
    // once, not at each read, until it is replaced.
    entry.revision = stored->revision;
    entry.reportedConversion = false;
    const std::string* sealed = std::get_if<std::string>(&stored->value);
    // A row holding a plain int or float has no sealed text and counts as unreadable.
    entry.readable = sealed != nullptr && cipher_->Open(*sealed, key, entry.text);
    if (!entry.readable) {
      entry.text.clear();
      if (logErrors_) {
        engine::Log::Error("Encrypted preferences: the value under \"" + key +
                           "\" cannot be deciphered; it reads as the default");
      }
    }
  }
  const CacheEntry& entry = it->second;
  return entry.readable ? result(ReadStatus::Readable, &entry.text)
                        : result(ReadStatus::Unreadable, nullptr);
}

// The flag sits in the cache entry and is cleared when the value changes, so a new value that does
// not convert is logged again.
void EncryptedStore::ReportConversion(const std::string& key, const char* type) {
  auto it = cache_.find(key);
  if (!logErrors_ || it == cache_.end() || it->second.reportedConversion) return;
  it->second.reportedConversion = true;
  engine::Log::Error("Encrypted preferences: the value under \"" + key + "\" is not " + type +
                     "; it reads as the default");
}

std::string EncryptedStore::GetString(const std::string& key, const std::string& defaultValue) {
  const std::string* text = FindText(key);
  return text != nullptr ? *text : defaultValue;
}

template <class Number>
Number EncryptedStore::GetNumber(const std::string& key, Number defaultValue, const char* typeName) {
  const std::string* text = FindText(key);
  if (text == nullptr) return defaultValue;
  if (std::optional<Number> value = engine::ParseWhole<Number>(*text)) return *value;
  ReportConversion(key, typeName);
  return defaultValue;
}

// Numbers reach Write as text and are compared as text: 1.0f becomes "1", so SetFloat of 1.0f over
// a stored int 1 changes nothing.
template <class Number>
bool EncryptedStore::SetNumber(const std::string& key, Number value) {
  char buffer[32];  // fits the shortest round-trip text of any int or float
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Write(key, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

int EncryptedStore::GetInt(const std::string& key, int defaultValue) {
  return GetNumber(key, defaultValue, "an int");
}

float EncryptedStore::GetFloat(const std::string& key, float defaultValue) {
  return GetNumber(key, defaultValue, "a float");
}

bool EncryptedStore::SetString(const std::string& key, std::string_view text) { return Write(key, text); }

bool EncryptedStore::SetInt(const std::string& key, int value) { return SetNumber(key, value); }

bool EncryptedStore::SetFloat(const std::string& key, float value) { return SetNumber(key, value); }

// The count is not reset when a later Initialize succeeds, because the writes refused before it
// are still lost.
std::string EncryptedStore::RefusedWritesProblem() const {
  if (refusedWrites_ == 0) return {};
  return (keyProblem_.empty() ? std::string("no key material") : keyProblem_) + "; " + std::to_string(refusedWrites_) +
         (refusedWrites_ == 1 ? " write was" : " writes were") + " not stored";
}

bool EncryptedStore::Write(const std::string& key, std::string_view plain) {
  if (!EnsureReady()) {
    ++refusedWrites_;
    if (!reportedRefusal_) {
      engine::Log::Error("Encrypted preferences: no key material, so the write of \"" + key +
                         "\" and later writes are not stored");
      reportedRefusal_ = true;
    }
    return false;
  }
  // Opens the stored value the first time a key is written in a session; later writes compare
  // with the cache.
  const std::string* current = FindText(key);
  // An unreadable value gives null here and is therefore overwritten. The comparison must precede
  // the assignment below, since current points into the same cache entry.
  if (current != nullptr && *current == plain) return true;  // already stored
  CacheEntry& entry = cache_[key];
  entry.readable = true;
  entry.reportedConversion = false;
  entry.text.assign(plain);
  // In round 1 a key's first write is sealed here and its second gets the placeholder. The save
  // moves to round 2 and seals that one without touching sealedInSaveRound, so the next write is
  // sealed at once again.
  if (entry.sealedInSaveRound != saveRound_ && cipher_->Seal(entry.text, key, sealed_)) {
    entry.sealedInSaveRound = saveRound_;
    entry.revision = engine_.SetString(key, sealed_);
    // Still set when the seal at the last save failed; this write has now replaced that value.
    if (entry.unsealed) {
      entry.unsealed = false;
      --unsealed_;
    }
    return true;
  }
  // This overwrites any sealed text in the engine store's memory, which is why a save must stop if
  // the deferred seal fails.
  entry.revision = engine_.SetString(key, kUnsealedPlaceholder);
  // Three deferred writes of one key before a save raise unsealed_ by one, matching the single
  // decrement when it is sealed.
  if (!entry.unsealed) {
    entry.unsealed = true;
    ++unsealed_;
  }
  return true;
}

// Needs no key material, so unreadable values can be deleted too. An unsealed entry leaves the
// count before it is erased, or later saves would scan for a write that no longer exists.
void EncryptedStore::DeleteKey(const std::string& key) {
  engine_.DeleteKey(key);
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  if (it->second.unsealed) --unsealed_;
  OPENSSL_cleanse(it->second.text.data(), it->second.text.size());
  cache_.erase(it);
}

}  // namespace store
