#pragma once
// The in-app purchasing SDK the game talks to: product configuration, asynchronous initialisation
// with a store listener, the product collection, purchases and the Apple-store extension.
//
// Contract (every backend keeps it):
//  - Purchasing::Initialize returns at once; the listener hears OnInitialized or OnInitializeFailed
//    later, on the main thread. Every other listener call also arrives later on the main thread,
//    never inside the call that caused it.
//  - After OnInitialized, ProcessPurchase is called once for every purchase the store approved and
//    the game has not yet completed, including ones left over from an earlier run.
//    ProcessPurchase returning Pending keeps the transaction open until ConfirmPendingPurchase;
//    an open transaction is delivered again at the next start of the store.
//  - The listener, controller and extension provider are not owned by anyone but their maker: the
//    listener must outlive the store's callbacks; the controller and provider handed to
//    OnInitialized stay valid while the backend lives.
//  - Everything runs on the main thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

enum class ProductType { Consumable, NonConsumable, Subscription };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};

// What ProcessPurchase tells the store: Complete closes the transaction, Pending keeps it open.
enum class PurchaseProcessingResult { Complete, Pending };

// The names as the SDK spells them ("NoProductsAvailable", "UserCancelled", ...).
std::string_view ToString(InitializationFailureReason reason);
std::string_view ToString(PurchaseFailureReason reason);
std::string_view ToString(ProductType type);
// Exact, case-sensitive names; nullopt for anything else.
std::optional<InitializationFailureReason> ParseInitializationFailureReason(std::string_view name);
std::optional<PurchaseFailureReason> ParsePurchaseFailureReason(std::string_view name);

struct ProductDefinition {
  std::string id;               // the game's identifier for the product
  std::string storeSpecificId;  // the store's identifier (the same as id on every store here)
  ProductType type = ProductType::Consumable;
};

// The store listing, as the store formats it for the player's locale. Empty for a product the
// store does not know.
struct ProductMetadata {
  std::string localizedPriceString;  // "$0.99"
  std::string localizedTitle;
  std::string localizedDescription;
  std::string isoCurrencyCode;  // "USD"
  double localizedPrice = 0;    // for display and analytics only, never for money arithmetic
};

struct Product {
  ProductDefinition definition;
  ProductMetadata metadata;
  bool availableToPurchase = false;
  std::string transactionID;  // set on products handed to ProcessPurchase, else empty
};

class ProductCollection {
 public:
  ProductCollection() = default;
  explicit ProductCollection(std::vector<Product> products) : products_(std::move(products)) {}

  // Ordinal, case-sensitive match on definition.id; nullptr when absent. The pointer stays valid
  // until the store initialises again.
  const Product* WithID(std::string_view id) const;
  const std::vector<Product>& All() const { return products_; }

 private:
  std::vector<Product> products_;
};

class StoreController {
 public:
  virtual ~StoreController() = default;
  virtual const ProductCollection& Products() const = 0;
  // The outcome arrives through ProcessPurchase or OnPurchaseFailed.
  virtual void InitiatePurchase(const Product& product) = 0;
  // Closes a transaction that ProcessPurchase answered Pending (matched by product.transactionID,
  // or the oldest open one of that product when it is empty). No effect when none is open.
  virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

class AppleExtensions {
 public:
  virtual ~AppleExtensions() = default;
  // Asks the store to deliver earlier purchases again; the callback hears whether the request
  // succeeded, later, on the main thread.
  virtual void RestoreTransactions(std::function<void(bool)> callback) = 0;
};

class ExtensionProvider {
 public:
  virtual ~ExtensionProvider() = default;
  // The Apple App Store extension; nullptr unless the game runs on iOS or macOS.
  virtual AppleExtensions* GetAppleExtensions() = 0;
};

struct PurchaseEventArgs {
  Product purchasedProduct;
};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(StoreController* controller, ExtensionProvider* extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

// The module that picks the platform's store. There is one; it exists so configurations read as
// they do with every store SDK.
class StandardPurchasingModule {
 public:
  static const StandardPurchasingModule& Instance();

 private:
  StandardPurchasingModule() = default;
};

class ConfigurationBuilder {
 public:
  static ConfigurationBuilder Instance(const StandardPurchasingModule& module);

  // One identifier for every store. Throws std::invalid_argument for an empty id; a repeated id
  // keeps its first registration.
  ConfigurationBuilder& AddProduct(std::string id, ProductType type);

  // In the order added.
  const std::vector<ProductDefinition>& Products() const { return products_; }

 private:
  ConfigurationBuilder() = default;
  std::vector<ProductDefinition> products_;
};

// A store implementation: the sandbox we ship, or an adapter to a real store.
class PurchasingBackend {
 public:
  virtual ~PurchasingBackend() = default;
  virtual void Initialize(StoreListener* listener, const ConfigurationBuilder& builder) = 0;
};

// The entry the game calls. It hands the call to the current engine's PurchasingBackend service,
// which the host (or a test) provides: engine.Provide<services::PurchasingBackend>(&store).
class Purchasing {
 public:
  // Without an engine or a provided backend, logs an error and the listener is never called.
  // Main thread.
  static void Initialize(StoreListener* listener, const ConfigurationBuilder& builder);
};

}  // namespace services
