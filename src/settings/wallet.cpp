/*
 * Each change reads the balance, computes the new one and saves it; a debit above the balance is
 * not refused, so 30 less 50 stores -20.
 */
#include "settings/wallet.h"

#include "platform/store/prefs.h"
#include "settings/coins.h"
#include "settings/prefs_encrypted_keys.h"

int Wallet::Balance() { return store::Prefs::GetInt(PrefsEncryptedKeys::_CURRENCY, 0); }

bool Wallet::Credit(int amount) { return Write(Coins::SaturatingAdd(Balance(), amount)); }

bool Wallet::Debit(int price) { return Write(Coins::SaturatingSubtract(Balance(), price)); }

bool Wallet::Write(int balance) {
  store::Prefs::SetInt(PrefsEncryptedKeys::_CURRENCY, balance);
  return store::Prefs::Save();
}
