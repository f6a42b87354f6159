#include "settings/wallet.h"

#include "platform/store/prefs.h"
#include "settings/coins.h"
#include "settings/prefs_encrypted_keys.h"

int Wallet::Balance() { return store::Prefs::GetInt(PrefsEncryptedKeys::_CURRENCY, 0); }

bool Wallet::Credit(int amount, Commit commit) { return Write(Coins::SaturatingAdd(Balance(), amount), commit); }

bool Wallet::Debit(int price, Commit commit) { return Write(Coins::SaturatingSubtract(Balance(), price), commit); }

bool Wallet::Write(int balance, Commit commit) {
  store::Prefs::SetInt(PrefsEncryptedKeys::_CURRENCY, balance);
  return commit == Commit::Later || store::Prefs::Save();
}
