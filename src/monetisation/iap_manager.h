#pragma once
// The coin-pack seller: registers the three consumable packs with the purchasing SDK, answers
// price queries for the shop panel, starts purchases and hears the SDK's store callbacks.
//
// State is shared by every manager of one engine (held per engine, so a new engine starts
// uninitialised):
//   uninitialised  m_StoreController null       -> initialising: Start of a manager
//   initialising   the SDK was asked            -> initialised: OnInitialized
//                                               -> uninitialised: OnInitializeFailed (no retry
//                                                  until another manager starts)
//   initialised    both handles set             final for the run
//
// The store-listener operations are class-wide. The SDK is handed one process-wide listener that
// forwards to them, not a manager component: the store keeps its listener for the whole run, and a
// component can be destroyed before that.
//
// The handles point into the purchasing backend that delivered them. They read as absent once the
// engine's PurchasingBackend service has been provided again (replaced or withdrawn) since; a host
// may also forget them with ResetStoreHandles(). Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/services/purchasing.h"

class IAPManager : public engine::Behaviour<IAPManager> {
  using Singleton = engine::SceneSingleton<IAPManager, engine::DuplicatePolicy::ReplaceWithLatest>;

 public:
  // The store product identifiers, the same on every store.
  static inline const std::string PRODUCT_BUY_CoinPack_1 = "com.vexlomstudio.nightlane.10kcoins";
  static inline const std::string PRODUCT_BUY_CoinPack_2 = "com.vexlomstudio.nightlane.25kcoins";
  static inline const std::string PRODUCT_BUY_CoinPack_3 = "com.vexlomstudio.nightlane.65kcoins";

  // The current manager: the last one created in the current engine; null once it is destroyed.
  static IAPManager* Instance() { return Singleton::Get(); }
  // Makes manager the instance; nullptr forgets the current one.
  static void SetInstance(IAPManager* manager);

  void Awake() override;
  // Keeps the object across scene loads; initialises unless the store is already initialised.
  void Start() override;

  // Registers the packs and asks the SDK to initialise; no effect when already initialised.
  void InitializePurchasing();
  // coinPackid is a product identifier (PRODUCT_BUY_CoinPack_N); anything else, or nullopt, does
  // nothing and logs nothing.
  void BuyCoin(const std::optional<std::string>& coinPackid);
  void BuyCoin(const std::string* coinPackid);
  // The store's localised price text; nullopt (logged at error level) before initialisation or for
  // a product the store does not list.
  std::optional<std::string> GetProductLocalizedPrice(const std::string& productId) const;
  // Apple platforms only; elsewhere logs that it is not supported.
  void RestorePurchases();

  // Store listener, reached through the process-wide listener.
  static void OnInitialized(services::StoreController* controller, services::ExtensionProvider* extensions);
  static void OnInitializeFailed(services::InitializationFailureReason reason);
  // Credits a pack through IAPModal::Instance() and answers Complete (also for a product that is
  // no pack). With no IAPModal to credit a pack, logs an error and answers Pending so the store
  // delivers the purchase again. A transaction already credited (delivered again because the run
  // ended before the store closed it) is not credited a second time. The answer is Complete only
  // once the balance and the credited transaction are saved; while the save fails it is Pending
  // (logged at error level), and a later delivery retries the save.
  static services::PurchaseProcessingResult ProcessPurchase(const services::PurchaseEventArgs& e);
  static void OnPurchaseFailed(const services::Product& product, services::PurchaseFailureReason reason);

  // Forgets the current engine's store handles (the state becomes uninitialised).
  static void ResetStoreHandles();

 private:
  class ClassListener;
  static services::StoreListener& Listener();

  // The store handles of one engine (an Extension); all null while uninitialised.
  struct StoreHandles {
    explicit StoreHandles(engine::Engine&) {}
    services::StoreController* m_StoreController = nullptr;
    services::ExtensionProvider* m_StoreExtensionProvider = nullptr;
    // The PurchasingBackend service's generation when the handles arrived; they are valid while
    // it is unchanged (a backend provided again, even at the same address, makes them stale).
    std::uint64_t backendGeneration = 0;
  };
  // The current engine's handles, reset first when their backend is no longer the provided one;
  // null with no engine.
  static StoreHandles* Handles();

  static bool IsInitialized();
  static services::PurchaseProcessingResult SavedOrPending(const std::string& productId);
  void BuyProductID(const std::string& productId);
};
