#pragma once
// A purchasing backend for crash tests: it forwards to a sandbox store, but once armed it dies by
// SIGKILL the moment the game's ProcessPurchase returns, so nothing after that point (the store
// closing the transaction, any later save) happens.
#include <signal.h>

#include "platform/services/purchasing.h"
#include "platform/services/sandbox_store.h"

namespace monetisation_test {

class DieAfterProcessPurchase final : public services::PurchasingBackend, public services::StoreListener {
 public:
  explicit DieAfterProcessPurchase(services::SandboxStore& store) : store_(store) {}
  void Initialize(services::StoreListener* listener, const services::ConfigurationBuilder& builder) override {
    game_ = listener;
    store_.Initialize(this, builder);
  }
  void OnInitialized(services::StoreController* c, services::ExtensionProvider* e) override {
    game_->OnInitialized(c, e);
  }
  void OnInitializeFailed(services::InitializationFailureReason r) override { game_->OnInitializeFailed(r); }
  services::PurchaseProcessingResult ProcessPurchase(const services::PurchaseEventArgs& e) override {
    services::PurchaseProcessingResult answer = game_->ProcessPurchase(e);
    if (armed) ::raise(SIGKILL);
    return answer;
  }
  void OnPurchaseFailed(const services::Product& p, services::PurchaseFailureReason r) override {
    game_->OnPurchaseFailed(p, r);
  }
  bool armed = false;  // dies at the next ProcessPurchase while set

 private:
  services::SandboxStore& store_;
  services::StoreListener* game_ = nullptr;
};

}  // namespace monetisation_test
