/*
 * Connects the coin packs to the platform store: it registers them, starts purchases and turns
 * each delivered purchase into coins. The store handles belong to the current engine rather than
 * to a manager, so the static operations and the store's listener work without a manager
 * component. Start begins initialisation, OnInitialized fills in the handles, and until then
 * buying, price queries and restoring only log and return. A purchase comes back through
 * ProcessPurchase, which credits it through IAPModal and tells the store whether to close the
 * transaction or keep it pending.
 */
#include "monetisation/iap_manager.h"

#include <array>

#include "monetisation/coin_packs.h"
#include "monetisation/credited_transactions.h"
#include "monetisation/iap_modal.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/prefs.h"

// The listener the store keeps for the whole run: every call goes to the class-wide operations,
// which need no manager component.
class IAPManager::ClassListener final : public services::StoreListener {
 public:
  void OnInitialized(services::StoreController* controller, services::ExtensionProvider* extensions) override {
    IAPManager::OnInitialized(controller, extensions);
  }
  void OnInitializeFailed(services::InitializationFailureReason reason) override {
    IAPManager::OnInitializeFailed(reason);
  }
  services::PurchaseProcessingResult ProcessPurchase(const services::PurchaseEventArgs& e) override {
    return IAPManager::ProcessPurchase(e);
  }
  void OnPurchaseFailed(const services::Product& product, services::PurchaseFailureReason reason) override {
    IAPManager::OnPurchaseFailed(product, reason);
  }
};

// The store is given this object's address, so it is a function-local static: built on first use
// and independent of the lifetime of the managers.
services::StoreListener& IAPManager::Listener() {
  static ClassListener listener;
  return listener;
}

void IAPManager::SetInstance(IAPManager* manager) { Singleton::Set(manager); }

void IAPManager::Awake() { Singleton::Claim(*this); }

void IAPManager::Start() {
  engine().DontDestroyOnLoad(gameObject());
  // The handles outlast a manager, so one created later in the same engine finds the store
  // connected and does not initialise it again.
  if (!IsInitialized()) InitializePurchasing();
}

// Every access to the handles goes through here, so the staleness check below cannot be bypassed.
// Null when there is no current engine.
IAPManager::StoreHandles* IAPManager::Handles() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine) return nullptr;
  StoreHandles& handles = engine->Extension<StoreHandles>();
  // Handles obtained from a purchasing backend that has since been replaced are reset here.
  // IsInitialized then turns false, and the old controller is not called again.
  if (handles.m_StoreController &&
      handles.backendGeneration != engine->ServiceGeneration<services::PurchasingBackend>())
    handles = StoreHandles(*engine);
  return &handles;
}

bool IAPManager::IsInitialized() {
  const StoreHandles* handles = Handles();
  return handles && handles->m_StoreController != nullptr && handles->m_StoreExtensionProvider != nullptr;
}

void IAPManager::ResetStoreHandles() {
  if (engine::Engine* engine = engine::Engine::TryCurrent()) engine->Extension<StoreHandles>() = StoreHandles(*engine);
}

void IAPManager::InitializePurchasing() {
  if (IsInitialized()) return;
  auto builder = services::ConfigurationBuilder::Instance(services::StandardPurchasingModule::Instance());
  // Registration uses the same table as ProcessPurchase, so each product registered here is
  // recognised on delivery. Consumable lets a player buy the same pack repeatedly.
  for (const CoinPack& pack : CoinPacks::All()) builder.AddProduct(pack.productId, services::ProductType::Consumable);
  services::Purchasing::Initialize(&Listener(), builder);
}

// Takes the store's product identifier despite the parameter's name. An identifier outside the
// pack table is ignored without a log entry.
void IAPManager::BuyCoin(const std::optional<std::string>& coinPackid) {
  if (!coinPackid) return;
  if (const CoinPack* pack = CoinPacks::ForProduct(*coinPackid)) BuyProductID(pack->productId);
}

void IAPManager::BuyCoin(const std::string* coinPackid) {
  if (coinPackid) BuyCoin(std::optional<std::string>(*coinPackid));
}

// Only starts the purchase; the outcome arrives later through the listener, as ProcessPurchase or
// OnPurchaseFailed.
void IAPManager::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    engine::Log::Info("BuyProductID FAIL. Not initialized.");
    return;
  }
  // Handles() needs no null test here, because IsInitialized has just established that the engine
  // and both pointers exist.
  const services::Product* product = Handles()->m_StoreController->Products().WithID(productId);
  if (product && product->availableToPurchase) {
    engine::Log::Info("Purchasing product asychronously: '" + product->definition.id + "'");
    Handles()->m_StoreController->InitiatePurchase(*product);
    return;
  }
  engine::Log::Info(productId);
  engine::Log::Info(
      "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
}

// Empty when the store is not initialised or does not know the product. Availability is not
// checked, so a product that cannot be bought now still yields its price.
std::optional<std::string> IAPManager::GetProductLocalizedPrice(const std::string& productId) const {
  if (!IsInitialized()) {
    engine::Log::Error("IAP is not initialized. Must be initialized first");
    return std::nullopt;
  }
  const services::Product* product = Handles()->m_StoreController->Products().WithID(productId);
  if (!product) {
    engine::Log::Error("Product NOT FOUND from give product id: " + productId);
    return std::nullopt;
  }
  return product->metadata.localizedPriceString;
}

void IAPManager::RestorePurchases() {
  if (!IsInitialized()) {
    engine::Log::Info("RestorePurchases FAIL. Not initialized.");
    return;
  }
  const engine::Application& app = engine().app();
  if (!app.isApplePlatform()) {
    engine::Log::Info("RestorePurchases FAIL. Not supported on this platform. Current = " + app.platform());
    return;
  }
  engine::Log::Info("RestorePurchases started ...");
  services::AppleExtensions* apple = Handles()->m_StoreExtensionProvider->GetAppleExtensions();
  if (!apple) {
    engine::Log::Error("RestorePurchases FAIL. The store offers no Apple extension on " + app.platform());
    return;
  }
  // The callback captures nothing, so it does not depend on this manager still existing when the
  // store answers. The result is only logged.
  apple->RestoreTransactions([](bool result) {
    engine::Log::Info(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                      ". If no further messages, no purchases available to restore.");
  });
}

void IAPManager::OnInitialized(services::StoreController* controller, services::ExtensionProvider* extensions) {
  engine::Log::Info("OnInitialized: PASS");
  StoreHandles* handles = Handles();
  if (!handles) return;
  handles->m_StoreController = controller;
  handles->m_StoreExtensionProvider = extensions;
  // Remembers which backend the controller came from; Handles compares this number on later
  // accesses to detect a replacement.
  handles->backendGeneration = engine::Engine::Current().ServiceGeneration<services::PurchasingBackend>();
}

// Leaves the handles as they are, so after a failed first attempt IsInitialized stays false and a
// later InitializePurchasing call can try again.
void IAPManager::OnInitializeFailed(services::InitializationFailureReason reason) {
  engine::Log::Info("OnInitializeFailed InitializationFailureReason:" + std::string(services::ToString(reason)));
}

services::PurchaseProcessingResult IAPManager::ProcessPurchase(const services::PurchaseEventArgs& e) {
  const std::string& id = e.purchasedProduct.definition.id;
  const CoinPack* pack = CoinPacks::ForProduct(id);
  if (!pack) {
    engine::Log::Info("ProcessPurchase: FAIL. Unrecognized product: '" + id + "'");
    return services::PurchaseProcessingResult::Complete;
  }
  // This check must come before the transaction is recorded: an identifier stored without its
  // credit would make the next delivery look already paid out.
  IAPModal* modal = IAPModal::Instance();
  if (!modal) {
    // Completing now would lose the coins; left open, the store delivers it again at its next start.
    engine::Log::Error("ProcessPurchase: no IAPModal to credit '" + id + "'; the purchase stays pending");
    return services::PurchaseProcessingResult::Pending;
  }
  const std::string& transaction = e.purchasedProduct.transactionID;
  if (CreditedTransactions::Contains(transaction)) {
    // Credited earlier, maybe only in memory: complete once the credit is on disk, never credit again.
    engine::Log::Info("ProcessPurchase: transaction '" + transaction + "' was already credited");
    return SavedOrPending(id);
  }
  engine::Log::Info("Coin Purchase successful");
  CreditedTransactions::Add(transaction);  // committed by the same Save as the credit
  modal->PurchasedCoinPack(std::string(pack->packId));
  return SavedOrPending(id);
}

// Save commits every pending write at once (true when nothing is pending), so the credited id and
// the balance reach the disk together. Completing a credit that is only in memory would let the
// store close a purchase whose coins are gone at the next start.
services::PurchaseProcessingResult IAPManager::SavedOrPending(const std::string& productId) {
  // Example: the first delivery credits the coins in memory, Save fails and the purchase stays
  // pending. If it is delivered again in the same run, the identifier is found, the credit is
  // skipped and only Save is retried.
  if (store::Prefs::Save()) return services::PurchaseProcessingResult::Complete;
  engine::Log::Error("ProcessPurchase: the credit for '" + productId + "' could not be saved (" +
                     store::Prefs::SaveProblem() + "); the purchase stays pending");
  return services::PurchaseProcessingResult::Pending;
}

// Has nothing to undo, since coins are credited only in ProcessPurchase.
void IAPManager::OnPurchaseFailed(const services::Product& product, services::PurchaseFailureReason reason) {
  engine::Log::Info("OnPurchaseFailed: FAIL. Product: '" + product.definition.storeSpecificId +
                    "', PurchaseFailureReason: " + std::string(services::ToString(reason)));
}
