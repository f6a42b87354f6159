#pragma once
// The store we ship: a local sandbox with the listings from a catalogue file, callbacks through the
// main-thread queue, and outcomes chosen by the console or a test.
//
//   event                          what the listener hears (always at a later queue drain)
//   Initialize                     OnInitialized, then ProcessPurchase for every open transaction;
//                                  or OnInitializeFailed(reason) after InitFail(reason) (one-shot,
//                                  for the initialisation in flight or the next one);
//                                  or OnInitializeFailed(NoProductsAvailable) when the catalogue
//                                  cannot be read (logged at error level, naming the file) or holds
//                                  none of the configured products
//   InitiatePurchase               nothing yet: the purchase waits for an answer, except
//                                    before initialisation       OnPurchaseFailed PurchasingUnavailable
//                                    product not configured, or
//                                    not in the catalogue        OnPurchaseFailed ProductUnavailable
//                                    another purchase waits      OnPurchaseFailed ExistingPurchasePending
//   Approve                        ProcessPurchase; the transaction is written to the journal first
//                                  and removed when ProcessPurchase returns Complete
//   Cancel / Fail(reason)          OnPurchaseFailed(UserCancelled / reason)
//   RestoreTransactions (Apple)    callback(true): consumables have nothing to restore
//
// Open transactions (approved but not Complete: answered Pending, or the process died inside
// ProcessPurchase) are kept in "<dataDir>/sandbox_store_transactions.json" and delivered again at
// every successful initialisation, of this store or of a later one on the same folder.
//
// Main thread only. The store may be destroyed with callbacks still queued: they are then dropped.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/main_thread_queue.h"
#include "platform/services/purchasing.h"
#include "platform/services/sandbox_store_journal.h"

namespace services {

class SandboxStore final : public PurchasingBackend, public StoreController, public ExtensionProvider {
 public:
  // platform is the application's platform name; the Apple extension exists for the platforms the
  // application counts as Apple ones, "IPhonePlayer" and "OSXPlayer". The catalogue is read at each
  // initialisation.
  SandboxStore(engine::MainThreadQueue& queue, std::filesystem::path catalogueFile,
               std::filesystem::path dataDir, std::string platform = "Android");
  // Callbacks still queued for this store are dropped. An engine it was provided to must not
  // call it afterwards (the host withdraws it or destroys the engine first).
  ~SandboxStore() override;
  SandboxStore(const SandboxStore&) = delete;
  SandboxStore& operator=(const SandboxStore&) = delete;

  // PurchasingBackend. Throws std::invalid_argument for a null listener. A second call before the
  // first is answered replaces it: only the latest is answered.
  void Initialize(StoreListener* listener, const ConfigurationBuilder& builder) override;

  // StoreController.
  const ProductCollection& Products() const override { return products_; }
  void InitiatePurchase(const Product& product) override;
  void ConfirmPendingPurchase(const Product& product) override;

  // ExtensionProvider.
  AppleExtensions* GetAppleExtensions() override;

  // Outcomes. Each returns false (and does nothing) when no purchase waits for an answer.
  bool Approve();
  bool Cancel();
  bool Fail(PurchaseFailureReason reason);
  void InitFail(InitializationFailureReason reason);

  // The product id of the purchase waiting for an answer.
  std::optional<std::string> Waiting() const;
  bool IsInitialized() const { return initialised_; }
  std::vector<SandboxTransaction> OpenTransactions() const { return transactions_; }
  const std::filesystem::path& JournalFile() const { return journal_.File(); }

 private:
  class Apple;

  template <class Work>
  void Post(Work work);
  void FinishInitialisation(std::uint64_t request);
  void Deliver(const std::string& transactionId);
  Product ProductFor(const SandboxTransaction& transaction) const;
  void ReportFailure(const Product& product, PurchaseFailureReason reason);
  bool SaveJournal();

  engine::MainThreadQueue& queue_;
  std::filesystem::path catalogueFile_;
  SandboxStoreJournal journal_;
  bool apple_ = false;
  std::unique_ptr<Apple> appleExtensions_;

  StoreListener* listener_ = nullptr;
  std::vector<ProductDefinition> configured_;
  std::uint64_t initRequest_ = 0;
  std::optional<InitializationFailureReason> initFailure_;
  bool initialised_ = false;
  ProductCollection products_;
  std::optional<Product> waiting_;
  std::vector<SandboxTransaction> transactions_;
  std::vector<std::string> delivering_;  // ids inside ProcessPurchase right now
  std::uint64_t nextTransaction_ = 0;
  std::string transactionPrefix_;

  // Queued callbacks hold a weak reference and drop themselves once the store is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace services
