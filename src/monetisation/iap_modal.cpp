#include "monetisation/iap_modal.h"

#include "monetisation/iap_manager.h"
#include "platform/engine/log.h"
#include "platform/store/prefs.h"
#include "settings/coins.h"
#include "settings/prefs_encrypted_keys.h"

namespace {

// The amount key of a pack identifier (ordinal); nullptr for anything else.
const std::string* AmountKeyFor(const std::string& coinPackid) {
  if (coinPackid == "BUY_CoinPack_1") return &PrefsEncryptedKeys::_COIN_PACK_1_AMOUNT;
  if (coinPackid == "BUY_CoinPack_2") return &PrefsEncryptedKeys::_COIN_PACK_2_AMOUNT;
  if (coinPackid == "BUY_CoinPack_3") return &PrefsEncryptedKeys::_COIN_PACK_3_AMOUNT;
  return nullptr;
}

}  // namespace

void IAPModal::SetInstance(IAPModal* modal) { Singleton::Set(modal); }

void IAPModal::Awake() { Singleton::Claim(*this); }

void IAPModal::BuyCoin(const std::optional<std::string>& id) {
  IAPManager* manager = IAPManager::Instance();
  if (!manager) {
    engine::Log::Error("IAPModal.BuyCoin: there is no IAPManager to buy from");
    return;
  }
  manager->BuyCoin(id);
}

void IAPModal::PurchasedCoinPack(const std::optional<std::string>& coinPackid) {
  if (!coinPackid) return;
  const std::string* amountKey = AmountKeyFor(*coinPackid);
  if (!amountKey) return;
  const int balance = store::Prefs::GetInt(PrefsEncryptedKeys::_CURRENCY);
  const int amount = store::Prefs::GetInt(*amountKey);
  store::Prefs::SetInt(PrefsEncryptedKeys::_CURRENCY, Coins::SaturatingAdd(balance, amount));
  store::Prefs::Save();
}
