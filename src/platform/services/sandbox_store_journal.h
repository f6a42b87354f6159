#pragma once
// The sandbox store's record of open transactions: purchases the store approved that the game has
// not completed yet. It lives in one small JSON file so that an open transaction survives the
// process and is delivered again at the next start.
//
// Save replaces the file atomically (temporary file in the same folder, fsync, rename, fsync of the
// folder), so after a crash the file holds either the old or the new record, never a mix.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace services {

struct SandboxTransaction {
  std::string transactionId;
  std::string productId;
  // False: approved, not yet acknowledged by ProcessPurchase (or the process died inside it).
  // True: ProcessPurchase answered Pending; waits for ConfirmPendingPurchase.
  bool awaitingConfirmation = false;

  friend bool operator==(const SandboxTransaction&, const SandboxTransaction&) = default;
};

struct JournalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SandboxStoreJournal {
 public:
  explicit SandboxStoreJournal(std::filesystem::path file) : file_(std::move(file)) {}

  // A missing file is an empty record. A damaged file is renamed to "<file>.damaged-<UTC time>[-N]"
  // (kept for inspection, never deleted nor overwritten by a later one), logged at error level, and
  // read as empty.
  std::vector<SandboxTransaction> Load() const;
  // Throws JournalError naming the file when it cannot be written; the old file then stays.
  void Save(const std::vector<SandboxTransaction>& transactions) const;

  const std::filesystem::path& File() const { return file_; }

  // The file's text form. Parse throws (a JSON or std::invalid_argument error) for text that is not
  // a whole record; Parse(Serialise(t)) == t.
  static std::vector<SandboxTransaction> Parse(const std::string& text);
  static std::string Serialise(const std::vector<SandboxTransaction>& transactions);

 private:
  std::filesystem::path file_;
};

}  // namespace services
