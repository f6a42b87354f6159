#pragma once
// A further label of the coin balance, for the panels where the player spends or buys coins (the
// shop, the upgrades) besides the two that MainMenuHandler keeps. It shows the stored "Currency"
// on its object's Text when enabled and again after every int write of "Currency" while enabled,
// exactly as the handler's labels do, so all of them always read the same.
#include <string>

#include "platform/engine/component.h"

class CoinBalanceLabel : public engine::Behaviour<CoinBalanceLabel> {
 public:
  void OnEnable() override;

 private:
  void OnPrefsSetInt(const std::string& key, int value);
  void Show();
};
