// MainMenuHandler: the balance labels and the coin-pack panel.
//
// Both balance labels show the stored "Currency" (not the value a notification carries), refreshed
// on the first frame and on every int write of "Currency" while the handler is enabled.
#include <string>

#include "menu/main_menu_handler.h"
#include "monetisation/iap_manager.h"
#include "platform/store/engine_prefs.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "settings/coins.h"
#include "settings/prefs_encrypted_keys.h"
#include "settings/wallet.h"

using K = PrefsEncryptedKeys;

namespace {

using PrefsIntHandler = engine::Delegate<void(const std::string&, int)>;

std::string BalanceText() { return std::to_string(Wallet::Balance()); }

}  // namespace

void MainMenuHandler::OnEnable() {
  // The labels are not refreshed here; Start() does that once, and later int writes of the balance
  // do the rest.
  KeepWhileEnabled(store::Prefs::OnSetPrefsInt.Connect(PrefsIntHandler::Bind<&MainMenuHandler::OnPrefsSetInt>(this)));
}

void MainMenuHandler::Start() {
  UpdateStorePackState();
  ShowBalance();
}

void MainMenuHandler::ShowBalance() {
  // Read once, so both labels show the same number.
  const std::string balance = BalanceText();
  ui::SetText(currency, balance);
  ui::SetText(garageCurrency, balance);
}

// Runs at Start() and again when the shop's connection check succeeds, so prices the store could
// not give at first can be filled in later. Without an IAPManager the whole panel stays as it is,
// the amounts included.
void MainMenuHandler::UpdateStorePackState() {
  IAPManager* iap = IAPManager::Instance();
  if (iap == nullptr) return;
  // A product with no localized price gets an empty label, which also clears any earlier text.
  ui::SetText(coinPack1Price, iap->GetProductLocalizedPrice(IAPManager::PRODUCT_BUY_CoinPack_1).value_or(""));
  ui::SetText(coinPack2Price, iap->GetProductLocalizedPrice(IAPManager::PRODUCT_BUY_CoinPack_2).value_or(""));
  ui::SetText(coinPack3Price, iap->GetProductLocalizedPrice(IAPManager::PRODUCT_BUY_CoinPack_3).value_or(""));
  // The amounts come from the prefs, not the store; a pack with none stored shows 0.
  ui::SetText(coinPack1amount, std::to_string(store::Prefs::GetInt(K::_COIN_PACK_1_AMOUNT, 0)));
  ui::SetText(coinPack2amount, std::to_string(store::Prefs::GetInt(K::_COIN_PACK_2_AMOUNT, 0)));
  ui::SetText(coinPack3amount, std::to_string(store::Prefs::GetInt(K::_COIN_PACK_3_AMOUNT, 0)));
}

void MainMenuHandler::BuyCoinPack1() {
  // Hands the purchase to the IAPManager and adds no coins itself. Without one, the press does
  // nothing.
  if (IAPManager* iap = IAPManager::Instance()) iap->BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_1);
}

void MainMenuHandler::BuyCoinPack2() {
  if (IAPManager* iap = IAPManager::Instance()) iap->BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_2);
}

void MainMenuHandler::BuyCoinPack3() {
  if (IAPManager* iap = IAPManager::Instance()) iap->BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_3);
}

void MainMenuHandler::BuyCurrency(int amount) {
  Wallet::Credit(amount);
}

void MainMenuHandler::OnPrefsSetInt(const std::string& key, int /*val*/) {
  // Ownership flags and the selected car are int writes too, so other keys have to be filtered out
  // here.
  if (key == K::_CURRENCY) ShowBalance();
}
