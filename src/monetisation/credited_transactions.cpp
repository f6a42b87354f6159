/*
 * Stores the identifiers as one newline-separated preference string, which is parsed afresh for
 * each look-up or addition and rewritten whole by Add.
 */
#include "monetisation/credited_transactions.h"

#include <sstream>
#include <vector>

#include "platform/store/prefs.h"
#include "settings/prefs_encrypted_keys.h"

namespace {

// One identifier per line, oldest first.
std::vector<std::string> Load() {
  std::vector<std::string> ids;
  std::istringstream in(store::Prefs::GetString(PrefsEncryptedKeys::_IAP_CREDITED_TRANSACTIONS));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

// A line break inside an identifier would make Load read it back as separate entries, so it would
// never match again.
bool Recordable(const std::string& transactionId) {
  return !transactionId.empty() && transactionId.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

bool CreditedTransactions::Contains(const std::string& transactionId) {
  if (!Recordable(transactionId)) return false;
  for (const std::string& id : Load())
    if (id == transactionId) return true;
  return false;
}

void CreditedTransactions::Add(const std::string& transactionId) {
  if (!Recordable(transactionId)) return;
  std::vector<std::string> ids = Load();
  ids.push_back(transactionId);
  // With 64 identifiers stored, the new one makes 65, first becomes 1 and the oldest is dropped.
  // The size test keeps the unsigned subtraction from wrapping on shorter lists.
  const std::size_t first = ids.size() > kKept ? ids.size() - kKept : 0;
  std::string text;
  for (std::size_t i = first; i < ids.size(); ++i) text += ids[i] + '\n';
  store::Prefs::SetString(PrefsEncryptedKeys::_IAP_CREDITED_TRANSACTIONS, text);
}
