/*
 * Plays a purchase store locally, with products from a catalogue file and a journal of open
 * transactions. Initialize queues FinishInitialisation, which builds the product list and delivers
 * the open transactions. InitiatePurchase parks one product in waiting_; Approve turns it into a
 * journalled transaction for Deliver, while Cancel and Fail report a failure. A transaction is
 * closed when ProcessPurchase answers Complete or ConfirmPendingPurchase finds it.
 */
#include "platform/services/sandbox_store.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <utility>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/services/sandbox_store_catalogue.h"

namespace services {
namespace {

constexpr const char* kJournalName = "sandbox_store_transactions.json";

// Unique across runs on the same data folder: a random run prefix and a counter.
std::string RandomPrefix() {
  // Two random numbers give 16 hex digits, and Approve appends the counter, so a first id looks
  // like sandbox-0a1b2c3d4e5f6071-1.
  std::random_device source;
  char text[32];
  std::snprintf(text, sizeof text, "sandbox-%08x%08x-", source(), source());
  return text;
}

}  // namespace

class SandboxStore::Apple final : public AppleExtensions {
 public:
  explicit Apple(SandboxStore& store) : store_(store) {}
  void RestoreTransactions(std::function<void(bool)> callback) override {
    if (!callback) return;
    // Answers success at the next drain and delivers nothing itself; open transactions are handed
    // out again by FinishInitialisation.
    store_.Post([callback = std::move(callback)] { callback(true); });
  }

 private:
  SandboxStore& store_;
};

SandboxStore::SandboxStore(engine::MainThreadQueue& queue, std::filesystem::path catalogueFile,
                           std::filesystem::path dataDir, std::string platform)
    : queue_(queue),
      catalogueFile_(std::move(catalogueFile)),
      journal_(std::move(dataDir) / kJournalName),
      apple_(engine::Application::IsApplePlatform(platform)),  // where the game asks for the extension
      appleExtensions_(std::make_unique<Apple>(*this)),
      transactions_(journal_.Load()),
      transactionPrefix_(RandomPrefix()) {}

SandboxStore::~SandboxStore() = default;

// Queues work for the main thread and skips it if the store is gone by then: the weak reference to
// alive_ expires with the store. This is what lets the queued lambdas capture this.
template <class Work>
void SandboxStore::Post(Work work) {
  queue_.Post([alive = std::weak_ptr<int>(alive_), work = std::move(work)]() mutable {
    if (alive.lock()) work();
  });
}

void SandboxStore::Initialize(StoreListener* listener, const ConfigurationBuilder& builder) {
  if (listener == nullptr) throw std::invalid_argument("SandboxStore.Initialize: null store listener");
  listener_ = listener;
  configured_ = builder.Products();
  // Makes earlier requests stale. Two calls before a drain queue requests 1 and 2; the first finds
  // 1 != 2 and returns, so only the second is answered.
  std::uint64_t request = ++initRequest_;
  Post([this, request] { FinishInitialisation(request); });
}

void SandboxStore::FinishInitialisation(std::uint64_t request) {
  if (request != initRequest_) return;
  if (initFailure_) {
    InitializationFailureReason reason = *initFailure_;
    // Used up by one attempt, so the next Initialize goes ahead normally.
    initFailure_.reset();
    initialised_ = false;
    listener_->OnInitializeFailed(reason);
    return;
  }

  std::vector<CatalogueItem> catalogue;
  try {
    // Read afresh at each initialisation, so an edited catalogue takes effect when the game
    // initialises again.
    catalogue = LoadStoreCatalogue(catalogueFile_);
  } catch (const CatalogueError& e) {
    engine::Log::Error(e.what());
    initialised_ = false;
    listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
    return;
  }

  std::vector<Product> products;
  bool anyAvailable = false;
  for (const ProductDefinition& definition : configured_) {
    // A product the catalogue does not list stays in the collection, marked unavailable. One
    // listed product is enough for success: with three configured and one listed, the store opens
    // with two that cannot be bought.
    Product product{definition, {}, false, {}};
    auto listed = std::find_if(catalogue.begin(), catalogue.end(),
                               [&](const CatalogueItem& item) { return item.id == definition.id; });
    if (listed != catalogue.end()) {
      product.metadata = listed->metadata;
      product.availableToPurchase = true;
      anyAvailable = true;
    }
    products.push_back(std::move(product));
  }
  if (!anyAvailable) {
    engine::Log::Error("store catalogue " + catalogueFile_.string() +
                       ": lists none of the configured products");
    initialised_ = false;
    listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
    return;
  }

  products_ = ProductCollection(std::move(products));
  // Set, like products_, before OnInitialized, so a purchase started inside that callback is not
  // refused as PurchasingUnavailable.
  initialised_ = true;
  listener_->OnInitialized(this, this);

  // The ids are copied first because Deliver and the listener can remove transactions, which would
  // upset a loop over the list itself. Those awaiting confirmation are included, so they are
  // offered again after each successful initialisation.
  std::vector<std::string> open;
  for (const SandboxTransaction& t : transactions_) open.push_back(t.transactionId);
  for (const std::string& id : open) Deliver(id);
}

void SandboxStore::InitiatePurchase(const Product& product) {
  if (!initialised_) {
    if (listener_ == nullptr) {
      engine::Log::Error("SandboxStore.InitiatePurchase: the store was never initialised");
      return;
    }
    ReportFailure(product, PurchaseFailureReason::PurchasingUnavailable);
    return;
  }
  // The store's own entry decides, not the caller's copy, so availability is that of the last
  // successful initialisation.
  const Product* known = products_.WithID(product.definition.id);
  if (known == nullptr || !known->availableToPurchase) {
    ReportFailure(product, PurchaseFailureReason::ProductUnavailable);
    return;
  }
  if (waiting_) {
    ReportFailure(*known, PurchaseFailureReason::ExistingPurchasePending);
    return;
  }
  // Rests here until Approve, Cancel or Fail. Nothing is journalled yet, so a purchase still
  // waiting at exit is forgotten.
  waiting_ = *known;
}

// Closes a transaction that was answered with Pending. A product with a transactionID must match
// it exactly; without one, the first awaiting transaction of that product is taken. If none
// matches, for example on a repeated confirmation, nothing happens.
void SandboxStore::ConfirmPendingPurchase(const Product& product) {
  auto it = std::find_if(transactions_.begin(), transactions_.end(), [&](const SandboxTransaction& t) {
    if (!t.awaitingConfirmation) return false;
    if (!product.transactionID.empty()) return t.transactionId == product.transactionID;
    return t.productId == product.definition.id;
  });
  if (it == transactions_.end()) return;
  transactions_.erase(it);
  SaveJournal();
}

// Null on other platforms, so callers must check the result.
AppleExtensions* SandboxStore::GetAppleExtensions() { return apple_ ? appleExtensions_.get() : nullptr; }

bool SandboxStore::Approve() {
  if (!waiting_) return false;
  Product product = std::move(*waiting_);
  // Moving the product out leaves the optional engaged; without the reset later purchases would be
  // refused as ExistingPurchasePending.
  waiting_.reset();

  SandboxTransaction transaction{transactionPrefix_ + std::to_string(++nextTransaction_),
                                 product.definition.id, false};
  transactions_.push_back(transaction);
  // Recorded before the game hears of it, so a crash inside ProcessPurchase cannot lose it.
  if (!SaveJournal()) {
    // Taken back so a purchase reported as failed is not delivered by a later initialisation. The
    // result is still true, because a waiting purchase was dealt with.
    transactions_.pop_back();
    ReportFailure(product, PurchaseFailureReason::Unknown);
    return true;
  }
  Post([this, id = transaction.transactionId] {
    // A re-initialisation in between may have delivered it already.
    auto it = std::find_if(transactions_.begin(), transactions_.end(),
                           [&](const SandboxTransaction& t) { return t.transactionId == id; });
    // The flag is tested here because Deliver would offer an awaiting transaction a second time.
    if (it != transactions_.end() && !it->awaitingConfirmation) Deliver(id);
  });
  return true;
}

bool SandboxStore::Cancel() { return Fail(PurchaseFailureReason::UserCancelled); }

bool SandboxStore::Fail(PurchaseFailureReason reason) {
  if (!waiting_) return false;
  Product product = std::move(*waiting_);
  waiting_.reset();
  ReportFailure(product, reason);
  return true;
}

// Only arms the failure; the next initialisation to finish reports it, even one already queued.
void SandboxStore::InitFail(InitializationFailureReason reason) { initFailure_ = reason; }

std::optional<std::string> SandboxStore::Waiting() const {
  if (!waiting_) return std::nullopt;
  return waiting_->definition.id;
}

// Delivers one open transaction unless it was closed, is already awaiting confirmation, or is being
// delivered further up the stack (a listener that re-initialises from inside ProcessPurchase).
void SandboxStore::Deliver(const std::string& transactionId) {
  // Searched again after the listener call, since an iterator may not survive changes made to the
  // list inside ProcessPurchase.
  auto find = [&] {
    return std::find_if(transactions_.begin(), transactions_.end(),
                        [&](const SandboxTransaction& t) { return t.transactionId == transactionId; });
  };
  auto it = find();
  if (it == transactions_.end() || !initialised_ || listener_ == nullptr) return;
  if (std::find(delivering_.begin(), delivering_.end(), transactionId) != delivering_.end()) return;
  // A transaction already awaiting confirmation is delivered again, as happens after
  // initialisation; the flag is remembered to avoid a needless save below.
  bool redelivery = it->awaitingConfirmation;
  Product product = ProductFor(*it);

  delivering_.push_back(transactionId);
  PurchaseProcessingResult result = listener_->ProcessPurchase(PurchaseEventArgs{product});
  engine::Log::Debug("sandbox store: transaction " + transactionId + " answered " +
                     (result == PurchaseProcessingResult::Complete ? "Complete" : "Pending"));
  delivering_.erase(std::find(delivering_.begin(), delivering_.end(), transactionId));

  it = find();
  if (it == transactions_.end()) return;  // confirmed from inside ProcessPurchase
  if (result == PurchaseProcessingResult::Complete) {
    transactions_.erase(it);
    SaveJournal();
  } else if (!redelivery) {
    // Set on the first Pending answer, which makes the transaction visible to
    // ConfirmPendingPurchase. On a redelivery the flag is already set and the journal would not
    // change.
    it->awaitingConfirmation = true;
    SaveJournal();
  }
}

Product SandboxStore::ProductFor(const SandboxTransaction& transaction) const {
  Product product;
  if (const Product* known = products_.WithID(transaction.productId)) {
    product = *known;
  } else {
    // A journalled transaction may name a product that is no longer configured. It is still
    // delivered, with a definition made from its id alone and typed Consumable.
    product.definition = ProductDefinition{transaction.productId, transaction.productId,
                                           ProductType::Consumable};
  }
  product.transactionID = transaction.transactionId;
  return product;
}

// Queues the failure with its own copy of the product, as Approve and Fail pass a local. The
// listener is read when the work runs, so one set by a later Initialize receives it.
void SandboxStore::ReportFailure(const Product& product, PurchaseFailureReason reason) {
  Post([this, product, reason] {
    if (listener_ != nullptr) listener_->OnPurchaseFailed(product, reason);
  });
}

// Writes the whole list. A JournalError is logged and becomes false, which Approve uses to undo
// its new entry.
bool SandboxStore::SaveJournal() {
  try {
    journal_.Save(transactions_);
    return true;
  } catch (const JournalError& e) {
    engine::Log::Error(e.what());
    return false;
  }
}

}  // namespace services
