#include "monetisation/iap_manager.h"

IAPManager* IAPManager::Instance() { return instance_.Get(); }
void IAPManager::SetInstance(IAPManager* manager) { instance_.Reset(manager); }
void IAPManager::Awake() { SetInstance(this); }
void IAPManager::Start() {}
void IAPManager::InitializePurchasing() {}
void IAPManager::BuyCoin(const std::optional<std::string>&) {}
void IAPManager::BuyCoin(const std::string* coinPackid) {
  BuyCoin(coinPackid ? std::optional<std::string>(*coinPackid) : std::nullopt);
}
std::optional<std::string> IAPManager::GetProductLocalizedPrice(const std::string&) const { return std::nullopt; }
void IAPManager::RestorePurchases() {}
void IAPManager::OnInitialized(services::StoreController*, services::ExtensionProvider*) {}
void IAPManager::OnInitializeFailed(services::InitializationFailureReason) {}
services::PurchaseProcessingResult IAPManager::ProcessPurchase(const services::PurchaseEventArgs&) {
  return services::PurchaseProcessingResult::Pending;
}
void IAPManager::OnPurchaseFailed(const services::Product&, services::PurchaseFailureReason) {}
void IAPManager::ResetStoreHandles() {}
