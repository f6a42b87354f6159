#pragma once
// The three coin packs, once: the store's product identifier (what IAPManager registers and buys),
// the pack identifier IAPModal credits ("BUY_CoinPack_1") and the preference key holding the pack's
// coin amount. Look-ups are ordinal and case-sensitive; null for anything else.
#include <array>
#include <string>

struct CoinPack {
  const std::string& productId;
  const char* packId;
  const std::string& amountKey;
};

class CoinPacks {
 public:
  // In pack order.
  static const std::array<CoinPack, 3>& All();
  static const CoinPack* ForProduct(const std::string& productId);
  static const CoinPack* ForPackId(const std::string& packId);
};
