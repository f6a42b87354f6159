/*
 * Forwards purchase requests to the current IAPManager and credits delivered packs by looking up
 * the CoinPack for the id.
 */
#include "monetisation/iap_modal.h"

#include "monetisation/coin_packs.h"
#include "monetisation/iap_manager.h"
#include "platform/engine/log.h"
#include "platform/store/prefs.h"
#include "settings/wallet.h"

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
  const CoinPack* pack = CoinPacks::ForPackId(*coinPackid);
  if (!pack) return;
  // The pack holds only a preferences key, so the credit is whatever number is stored under it at
  // this moment.
  Wallet::Credit(store::Prefs::GetInt(pack->amountKey));
}
