/*
 * Rereads the wallet's balance on enabling and on a matching event, ignoring the value the event
 * carries.
 */
#include "menu/coin_balance_label.h"

#include "platform/engine/game_object.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "settings/prefs_encrypted_keys.h"
#include "settings/wallet.h"

void CoinBalanceLabel::OnEnable() {
  using Handler = engine::Delegate<void(const std::string&, int)>;
  KeepWhileEnabled(store::Prefs::OnSetPrefsInt.Connect(Handler::Bind<&CoinBalanceLabel::OnPrefsSetInt>(this)));
  // Writes made while disabled raised no call here, so the text may be out of date.
  Show();
}

void CoinBalanceLabel::OnPrefsSetInt(const std::string& key, int /*value*/) {
  if (key == PrefsEncryptedKeys::_CURRENCY) Show();
}

void CoinBalanceLabel::Show() {
  if (auto* label = GetComponent<ui::Text>()) label->text = std::to_string(Wallet::Balance());
}
