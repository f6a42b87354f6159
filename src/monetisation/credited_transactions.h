#pragma once
// The store transactions whose coins were already credited, kept in the preferences store so a
// purchase is credited once even when the store delivers it again: the store closes a transaction
// only after ProcessPurchase returns, so a run that dies in between sees it once more at its next
// start.
//
// Add is a pending write like any other: the caller's Save commits it in the same transaction as
// the credit, so the record and the balance are on disk together or not at all.
// The record lives under PrefsEncryptedKeys::_IAP_CREDITED_TRANSACTIONS and keeps only the most
// recent kKept identifiers: redelivery concerns the last few purchases. An empty identifier, or one
// holding a line break, cannot be recorded: it is never contained and Add ignores it.
// Main thread only.
#include <cstddef>
#include <string>

class CreditedTransactions {
 public:
  static constexpr std::size_t kKept = 64;

  static bool Contains(const std::string& transactionId);
  static void Add(const std::string& transactionId);
};
