#include "monetisation/iap_modal.h"

IAPModal* IAPModal::Instance() { return instance_.Get(); }
void IAPModal::SetInstance(IAPModal* modal) { instance_.Reset(modal); }
void IAPModal::Awake() { SetInstance(this); }
void IAPModal::BuyCoin(const std::optional<std::string>&) {}
void IAPModal::PurchasedCoinPack(const std::optional<std::string>&) {}
