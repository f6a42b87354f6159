/*
 * Builds the fixed coin pack table once and serves both look-ups by scanning it in order.
 */
#include "monetisation/coin_packs.h"

#include "monetisation/iap_manager.h"
#include "settings/prefs_encrypted_keys.h"

// The entries refer to the strings without copying them, so those constants must outlive the
// table. The static array is never rebuilt, which keeps pointers returned by the look-ups valid.
const std::array<CoinPack, 3>& CoinPacks::All() {
  // Built on first use: the strings it refers to are other files' dynamically initialised constants.
  static const std::array<CoinPack, 3> packs{{
      {IAPManager::PRODUCT_BUY_CoinPack_1, "BUY_CoinPack_1", PrefsEncryptedKeys::_COIN_PACK_1_AMOUNT},
      {IAPManager::PRODUCT_BUY_CoinPack_2, "BUY_CoinPack_2", PrefsEncryptedKeys::_COIN_PACK_2_AMOUNT},
      {IAPManager::PRODUCT_BUY_CoinPack_3, "BUY_CoinPack_3", PrefsEncryptedKeys::_COIN_PACK_3_AMOUNT},
  }};
  return packs;
}

const CoinPack* CoinPacks::ForProduct(const std::string& productId) {
  for (const CoinPack& pack : All())
    if (pack.productId == productId) return &pack;
  return nullptr;
}

const CoinPack* CoinPacks::ForPackId(const std::string& packId) {
  for (const CoinPack& pack : All())
    if (pack.packId == packId) return &pack;
  return nullptr;
}
