/*
 * Exercises a sandbox store that plays the platform's purchasing service, with a listener that
 * records its callbacks as text lines. A test initialises the store, starts a purchase, answers it
 * by approving, cancelling or failing it, and drains the queue, which is when the listener hears
 * the result. Approved purchases are also written to a transaction file in a temporary folder
 * shared by the stores of one test, so a later store can deliver an unconfirmed purchase again.
 * Other tests cover catalogue errors, a process killed in mid-purchase, damaged records and the
 * engine lookup.
 */
#include "platform/services/sandbox_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/services/purchasing.h"
#include "platform/services/sandbox_store_catalogue.h"
#include "platform/services/sandbox_store_journal.h"
#include "platform/store/temp_dir.h"
#include "support/fork_alone.h"

namespace services {
namespace {

namespace fs = std::filesystem;

const std::string kPack1 = "com.vexlomstudio.nightlane.10kcoins";
const std::string kPack2 = "com.vexlomstudio.nightlane.25kcoins";
const std::string kPack3 = "com.vexlomstudio.nightlane.65kcoins";

fs::path ShippedCatalogue() {
  return fs::path(NIGHTLANE_TESTS_DIR) / ".." / "src" / "content" / "data" / "store_products.json";
}

// Records every callback as one line; ProcessPurchase answers `answer` after running `onPurchase`.
class RecordingListener : public StoreListener {
 public:
  void OnInitialized(StoreController* c, ExtensionProvider* e) override {
    controller = c;
    extensions = e;
    events.push_back("OnInitialized");
  }
  void OnInitializeFailed(InitializationFailureReason reason) override {
    events.push_back("OnInitializeFailed " + std::string(ToString(reason)));
  }
  // The product is copied into purchases, so a test can inspect it after the store is gone. Both
  // records are made before onPurchase runs, since that hook may never return. The answer decides
  // what follows: Complete closes the transaction, Pending leaves it open until it is confirmed.
  PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) override {
    purchases.push_back(e.purchasedProduct);
    events.push_back("ProcessPurchase " + e.purchasedProduct.definition.id);
    if (onPurchase) onPurchase(e.purchasedProduct);
    return answer;
  }
  void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
    events.push_back("OnPurchaseFailed " + product.definition.storeSpecificId + " " +
                     std::string(ToString(reason)));
  }

  // Set by OnInitialized; it points to the store itself, so it is valid only while that store
  // lives.
  StoreController* controller = nullptr;
  ExtensionProvider* extensions = nullptr;
  std::vector<std::string> events;
  std::vector<Product> purchases;
  PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
  std::function<void(const Product&)> onPurchase;
};

ConfigurationBuilder ThreePacks() {
  auto builder = ConfigurationBuilder::Instance(StandardPurchasingModule::Instance());
  builder.AddProduct(kPack1, ProductType::Consumable)
      .AddProduct(kPack2, ProductType::Consumable)
      .AddProduct(kPack3, ProductType::Consumable);
  return builder;
}

class SandboxStoreTest : public ::testing::Test {
 protected:
  // Stores made in one test share the folder and the queue, so a second one behaves like the next
  // start of the game and finds the transactions the first left open.
  std::unique_ptr<SandboxStore> MakeStore(fs::path catalogue = ShippedCatalogue(),
                                          std::string platform = "Android") {
    return std::make_unique<SandboxStore>(queue, std::move(catalogue), dir.Path(), std::move(platform));
  }
  // A store that has initialised with the three packs.
  std::unique_ptr<SandboxStore> StartedStore(RecordingListener& l) {
    auto store = MakeStore();
    store->Initialize(&l, ThreePacks());
    // This drain delivers OnInitialized and, if transactions are open from an earlier store, their
    // ProcessPurchase calls as well. Tests that want only later events clear the list afterwards.
    queue.Drain();
    EXPECT_TRUE(store->IsInitialized());
    return store;
  }
  const Product& Pack(const SandboxStore& store, const std::string& id) {
    const Product* p = store.Products().WithID(id);
    // Stops the test with a clear message where a null product would otherwise be dereferenced.
    // The reference returned points into the store's own collection.
    if (p == nullptr) throw std::runtime_error("no product " + id);
    return *p;
  }

  store_test::TempDir dir;
  engine::MainThreadQueue queue;
  RecordingListener listener;
  // Captures log output for the whole test, so a test can also demand that nothing was logged.
  engine::LogCapture log;
};

TEST(PurchasingNames, ReasonsRoundTripBySdkNameAndRejectOthers) {
  const std::vector<std::pair<InitializationFailureReason, std::string>> init = {
      {InitializationFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
      {InitializationFailureReason::NoProductsAvailable, "NoProductsAvailable"},
      {InitializationFailureReason::AppNotKnown, "AppNotKnown"},
  };
  for (const auto& [reason, name] : init) {
    EXPECT_EQ(ToString(reason), name);
    EXPECT_EQ(ParseInitializationFailureReason(name), reason) << name;
  }
  const std::vector<std::pair<PurchaseFailureReason, std::string>> purchase = {
      {PurchaseFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
      {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
      {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
      {PurchaseFailureReason::SignatureInvalid, "SignatureInvalid"},
      {PurchaseFailureReason::UserCancelled, "UserCancelled"},
      {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
      {PurchaseFailureReason::DuplicateTransaction, "DuplicateTransaction"},
      {PurchaseFailureReason::Unknown, "Unknown"},
  };
  for (const auto& [reason, name] : purchase) {
    EXPECT_EQ(ToString(reason), name);
    EXPECT_EQ(ParsePurchaseFailureReason(name), reason) << name;
  }
  // Parsing is exact: a change of case or a trailing space is refused. AppNotKnown is a valid
  // name, but for the other enum; PurchasingUnavailable is in both.
  for (const char* bad : {"usercancelled", "UserCancelled ", "", "AppNotKnown"}) {
    EXPECT_FALSE(ParsePurchaseFailureReason(bad)) << bad;
  }
  EXPECT_FALSE(ParseInitializationFailureReason("UserCancelled"));
}

TEST(PurchasingConfiguration, KeepsOrderIgnoresRepeatsAndRefusesEmptyIds) {
  auto builder = ConfigurationBuilder::Instance(StandardPurchasingModule::Instance());
  builder.AddProduct("b", ProductType::Consumable)
      .AddProduct("a", ProductType::NonConsumable)
      .AddProduct("b", ProductType::Subscription);
  // The second b is dropped whole, so the first one's place and its Consumable type stay, not
  // Subscription.
  ASSERT_EQ(builder.Products().size(), 2u);
  EXPECT_EQ(builder.Products()[0].id, "b");
  EXPECT_EQ(builder.Products()[0].storeSpecificId, "b");
  EXPECT_EQ(builder.Products()[0].type, ProductType::Consumable);
  EXPECT_EQ(builder.Products()[1].id, "a");
  EXPECT_THROW(builder.AddProduct("", ProductType::Consumable), std::invalid_argument);
}

TEST_F(SandboxStoreTest, InitialisesAtTheNextDrainWithShippedPrices) {
  auto store = MakeStore();
  store->Initialize(&listener, ThreePacks());
  EXPECT_TRUE(listener.events.empty()) << "initialisation must not answer inside Initialize";

  queue.Drain();
  ASSERT_EQ(listener.events, std::vector<std::string>{"OnInitialized"});
  ASSERT_EQ(listener.controller, store.get());
  ASSERT_NE(listener.extensions, nullptr);

  const std::vector<std::pair<std::string, std::string>> prices = {
      {kPack1, "$0.99"}, {kPack2, "$1.99"}, {kPack3, "$4.99"}};
  const ProductCollection& products = listener.controller->Products();
  ASSERT_EQ(products.All().size(), 3u);
  for (std::size_t i = 0; i < prices.size(); ++i) {
    const Product* p = products.WithID(prices[i].first);
    ASSERT_NE(p, nullptr) << prices[i].first;
    // Compares addresses: WithID must return the element of All() itself and not a copy.
    EXPECT_EQ(&products.All()[i], p) << "products keep the configured order";
    EXPECT_EQ(p->metadata.localizedPriceString, prices[i].second);
    EXPECT_EQ(p->metadata.isoCurrencyCode, "USD");
    EXPECT_FALSE(p->metadata.localizedTitle.empty());
    EXPECT_TRUE(p->availableToPurchase);
    EXPECT_EQ(p->definition.storeSpecificId, p->definition.id);
    EXPECT_EQ(p->definition.type, ProductType::Consumable);
  }
  EXPECT_EQ(products.WithID("COM.VEXLOMSTUDIO.NIGHTLANE.10KCOINS"), nullptr);
  EXPECT_EQ(products.WithID("BUY_CoinPack_1"), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SandboxStoreTest, InitFailAnswersOnceWithTheChosenReason) {
  struct Case {
    const char* name;
    bool beforeInitialize;
    InitializationFailureReason reason;
  };
  // The failure may be chosen before Initialize or while its answer is still queued; either way
  // the next drain must deliver it.
  for (const Case& c : {Case{"armed before", true, InitializationFailureReason::AppNotKnown},
                        Case{"while pending", false, InitializationFailureReason::PurchasingUnavailable}}) {
    SCOPED_TRACE(c.name);
    RecordingListener l;
    auto store = MakeStore();
    if (c.beforeInitialize) store->InitFail(c.reason);
    store->Initialize(&l, ThreePacks());
    if (!c.beforeInitialize) store->InitFail(c.reason);
    EXPECT_TRUE(l.events.empty());
    queue.Drain();
    EXPECT_EQ(l.events, std::vector<std::string>{"OnInitializeFailed " + std::string(ToString(c.reason))});
    EXPECT_FALSE(store->IsInitialized());

    store->Initialize(&l, ThreePacks());
    queue.Drain();
    EXPECT_EQ(l.events.back(), "OnInitialized") << "the failure is used up";
  }
}

TEST_F(SandboxStoreTest, ProductsMissingFromTheCatalogueAreUnavailable) {
  auto store = MakeStore();
  auto builder = ThreePacks();
  builder.AddProduct("com.vexlomstudio.nightlane.unlisted", ProductType::Consumable);
  store->Initialize(&listener, builder);
  queue.Drain();
  ASSERT_TRUE(store->IsInitialized());

  const Product* unlisted = store->Products().WithID("com.vexlomstudio.nightlane.unlisted");
  ASSERT_NE(unlisted, nullptr);
  // One known product is enough for initialisation to succeed. The unlisted one stays in the
  // collection without a price, and a try to buy it never becomes the waiting purchase.
  EXPECT_FALSE(unlisted->availableToPurchase);
  EXPECT_EQ(unlisted->metadata.localizedPriceString, "");

  store->InitiatePurchase(*unlisted);
  EXPECT_FALSE(store->Waiting());
  queue.Drain();
  EXPECT_EQ(listener.events.back(), "OnPurchaseFailed com.vexlomstudio.nightlane.unlisted ProductUnavailable");
}

TEST_F(SandboxStoreTest, NoConfiguredProductInTheCatalogueFailsInitialisation) {
  auto store = MakeStore();
  auto builder = ConfigurationBuilder::Instance(StandardPurchasingModule::Instance());
  builder.AddProduct("com.vexlomstudio.nightlane.unlisted", ProductType::Consumable);
  store->Initialize(&listener, builder);
  queue.Drain();
  EXPECT_EQ(listener.events, std::vector<std::string>{"OnInitializeFailed NoProductsAvailable"});
}

TEST_F(SandboxStoreTest, BadCatalogueNamesTheFileAndFailsInitialisation) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // nullopt: no file at all
    std::string complaint;
  };
  // Holds a product without its price, so that each case can append a price of its own: text for
  // one fault, numbers for the repeated id.
  const std::string good =
      R"("id": "com.vexlomstudio.nightlane.10kcoins", "title": "T", "priceString": "$0.99", "isoCurrencyCode": "USD")";
  const std::vector<Case> cases = {
      {"missing file", std::nullopt, "cannot be opened"},
      {"not JSON", "{\"products\": [", "is not valid JSON"},
      {"no products", "{\"items\": []}", "needs a \"products\" array"},
      {"price as text", "{\"products\": [{" + good + ", \"price\": \"0.99\"}]}", "products[0] \"price\" must be a number"},
      {"no price string", R"({"products": [{"id": "x", "title": "T", "isoCurrencyCode": "USD", "price": 1}]})",
       "products[0] has no \"priceString\""},
      {"repeated id", "{\"products\": [{" + good + ", \"price\": 1}, {" + good + ", \"price\": 2}]}",
       "products[1] repeats the id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own file name, so the missing-file case cannot find a file written by
    // another.
    fs::path file = dir.Path() / (std::string("catalogue ") + c.name + ".json");
    if (c.text) store_test::WriteBytes(file, *c.text);

    // The loader is called directly first, because the listener receives just a reason; the file
    // and the exact fault are named in the exception text.
    try {
      LoadStoreCatalogue(file);
      ADD_FAILURE() << "expected a catalogue error";
    } catch (const CatalogueError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.complaint), std::string::npos) << message;
    }

    // Cleared for each case so that exactly one error line can be expected below.
    log.Clear();
    RecordingListener l;
    auto store = MakeStore(file);
    store->Initialize(&l, ThreePacks());
    queue.Drain();
    EXPECT_EQ(l.events, std::vector<std::string>{"OnInitializeFailed NoProductsAvailable"});
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
  }
}

TEST_F(SandboxStoreTest, OutcomesReachTheListenerOnlyAtTheNextDrain) {
  struct Case {
    const char* name;
    std::function<bool(SandboxStore&)> answer;
    std::string heard;
  };
  const std::vector<Case> cases = {
      {"approve", [](SandboxStore& s) { return s.Approve(); }, "ProcessPurchase " + kPack2},
      {"cancel", [](SandboxStore& s) { return s.Cancel(); }, "OnPurchaseFailed " + kPack2 + " UserCancelled"},
      {"fail", [](SandboxStore& s) { return s.Fail(PurchaseFailureReason::PaymentDeclined); },
       "OnPurchaseFailed " + kPack2 + " PaymentDeclined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingListener l;
    auto store = StartedStore(l);
    l.events.clear();

    // An answer given too early is not saved up: the purchase started next still waits after a
    // drain.
    EXPECT_FALSE(c.answer(*store)) << "nothing waits yet";
    store->InitiatePurchase(Pack(*store, kPack2));
    EXPECT_EQ(store->Waiting(), kPack2);
    queue.Drain();
    EXPECT_TRUE(l.events.empty()) << "a purchase waits for its answer";

    EXPECT_TRUE(c.answer(*store));
    EXPECT_FALSE(store->Waiting());
    EXPECT_TRUE(l.events.empty()) << "answers are never delivered synchronously";
    queue.Drain();
    EXPECT_EQ(l.events, std::vector<std::string>{c.heard});
    // The next case opens a store on the same folder, so a transaction left open here would be
    // delivered again there.
    EXPECT_TRUE(store->OpenTransactions().empty());
  }
}

TEST_F(SandboxStoreTest, ApprovedPurchaseCarriesAFreshTransactionId) {
  auto store = StartedStore(listener);
  for (int i = 0; i < 2; ++i) {
    // Draining inside the loop finishes one purchase before the next begins, and buying the same
    // product twice must still give two different transaction ids.
    store->InitiatePurchase(Pack(*store, kPack1));
    store->Approve();
    queue.Drain();
  }
  ASSERT_EQ(listener.purchases.size(), 2u);
  EXPECT_FALSE(listener.purchases[0].transactionID.empty());
  EXPECT_NE(listener.purchases[0].transactionID, listener.purchases[1].transactionID);
  EXPECT_EQ(listener.purchases[0].metadata.localizedPriceString, "$0.99");
}

TEST_F(SandboxStoreTest, SecondPurchaseWhileOneWaitsIsRefused) {
  auto store = StartedStore(listener);
  listener.events.clear();
  store->InitiatePurchase(Pack(*store, kPack1));
  // Refused without disturbing the first: kPack1 keeps waiting and can still be approved
  // afterwards.
  store->InitiatePurchase(Pack(*store, kPack3));
  queue.Drain();
  EXPECT_EQ(listener.events, std::vector<std::string>{"OnPurchaseFailed " + kPack3 + " ExistingPurchasePending"});
  EXPECT_EQ(store->Waiting(), kPack1) << "the first purchase still waits";
  store->Approve();
  queue.Drain();
  EXPECT_EQ(listener.events.back(), "ProcessPurchase " + kPack1);
}

TEST_F(SandboxStoreTest, PurchaseBeforeInitialisationIsUnavailable) {
  auto store = MakeStore();
  store->Initialize(&listener, ThreePacks());
  // Built by hand, as the store is not initialised yet. The refusal is settled at the moment of
  // asking: the store is initialised by the time the listener hears it, yet the reason stays
  // PurchasingUnavailable.
  Product early{{kPack1, kPack1, ProductType::Consumable}, {}, true, {}};
  store->InitiatePurchase(early);
  EXPECT_FALSE(store->Waiting());
  queue.Drain();
  EXPECT_EQ(listener.events,
            (std::vector<std::string>{"OnInitialized", "OnPurchaseFailed " + kPack1 + " PurchasingUnavailable"}));
}

TEST_F(SandboxStoreTest, PendingPurchaseIsDeliveredAgainAtTheNextStartUntilConfirmed) {
  std::string transactionId;
  {
    RecordingListener first;
    // Pending keeps the transaction on disk as awaiting confirmation when the first store is
    // destroyed at the end of this block.
    first.answer = PurchaseProcessingResult::Pending;
    auto store = StartedStore(first);
    store->InitiatePurchase(Pack(*store, kPack3));
    store->Approve();
    queue.Drain();
    ASSERT_EQ(first.purchases.size(), 1u);
    transactionId = first.purchases[0].transactionID;
    ASSERT_EQ(store->OpenTransactions().size(), 1u);
    EXPECT_TRUE(store->OpenTransactions()[0].awaitingConfirmation);
  }
  {
    RecordingListener second;
    second.answer = PurchaseProcessingResult::Pending;
    auto store = StartedStore(second);
    EXPECT_EQ(second.events, (std::vector<std::string>{"OnInitialized", "ProcessPurchase " + kPack3}));
    ASSERT_EQ(second.purchases.size(), 1u);
    // The same id must come back, since it lets a game recognise a purchase it has already
    // credited.
    EXPECT_EQ(second.purchases[0].transactionID, transactionId);
    EXPECT_EQ(second.purchases[0].metadata.localizedPriceString, "$4.99");

    Product other = second.purchases[0];
    // Same product, different transaction: confirmation goes by transaction id, so this one must
    // close nothing.
    other.transactionID = "some-other-transaction";
    store->ConfirmPendingPurchase(other);
    EXPECT_EQ(store->OpenTransactions().size(), 1u) << "only the matching transaction closes";
    store->ConfirmPendingPurchase(second.purchases[0]);
    EXPECT_TRUE(store->OpenTransactions().empty());
  }
  RecordingListener third;
  auto store = StartedStore(third);
  EXPECT_EQ(third.events, std::vector<std::string>{"OnInitialized"});
}

TEST_F(SandboxStoreTest, CompletedPurchaseIsNotDeliveredAgain) {
  {
    auto store = StartedStore(listener);
    store->InitiatePurchase(Pack(*store, kPack1));
    store->Approve();
    // The listener's default answer is Complete, so the transaction closes in this drain and
    // nothing is left for the next store.
    queue.Drain();
  }
  RecordingListener next;
  auto store = StartedStore(next);
  EXPECT_EQ(next.events, std::vector<std::string>{"OnInitialized"});
}

// The transaction is on disk before ProcessPurchase runs: a process killed inside it loses nothing.
TEST_F(SandboxStoreTest, ProcessKilledInsideProcessPurchaseGetsItRedelivered) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t child = test_support::ForkAlone();
  ASSERT_GE(child, 0);
  // The child is meant to end by _exit or by the signal, so the fixture's destructors, including
  // that of the shared folder, run in the parent alone.
  if (child == 0) {
    ::close(pipeFds[0]);
    RecordingListener dying;
    // Writes the id and then sleeps for ever, so the parent's signal finds the child inside the
    // callback. Exit code 2 marks a failed write, and 3 a drain that returned.
    dying.onPurchase = [&](const Product& product) {
      std::string id = product.transactionID + "\n";
      if (::write(pipeFds[1], id.data(), id.size()) < 0) ::_exit(2);
      for (;;) ::pause();
    };
    SandboxStore store(queue, ShippedCatalogue(), dir.Path());
    store.Initialize(&dying, ThreePacks());
    queue.Drain();
    store.InitiatePurchase(*store.Products().WithID(kPack2));
    store.Approve();
    queue.Drain();
    ::_exit(3);  // ProcessPurchase never returns
  }
  ::close(pipeFds[1]);
  // Reads up to the newline. The parent has closed its own write end, so if the child dies early
  // the read reports end of file instead of blocking for ever.
  std::string transactionId;
  char c;
  while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') transactionId += c;
  ::close(pipeFds[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child that had already ended by itself would show an exit status here, not SIGKILL, and the
  // redelivery below would prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended otherwise: " << status;
  ASSERT_FALSE(transactionId.empty()) << "the child never reached ProcessPurchase";

  // The child's queue was a separate copy made by fork; only the file in the folder links the two
  // processes.
  auto store = StartedStore(listener);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"OnInitialized", "ProcessPurchase " + kPack2}));
  ASSERT_EQ(listener.purchases.size(), 1u);
  EXPECT_EQ(listener.purchases[0].transactionID, transactionId);
  EXPECT_TRUE(store->OpenTransactions().empty());
}

// An approval that cannot be recorded is not delivered: a credit that might be lost is refused.
TEST_F(SandboxStoreTest, ApprovalThatCannotBeRecordedFailsThePurchase) {
  // A plain file stands where a folder is needed, so the data folder under it cannot be created,
  // whatever rights the user has.
  store_test::WriteBytes(dir.Path() / "not-a-folder", "");
  SandboxStore store(queue, ShippedCatalogue(), dir.Path() / "not-a-folder" / "data");
  store.Initialize(&listener, ThreePacks());
  queue.Drain();
  listener.events.clear();
  store.InitiatePurchase(*store.Products().WithID(kPack1));
  // True means that a purchase was waiting, not that it succeeded; the failed write turns the
  // approval into an Unknown failure for the listener.
  EXPECT_TRUE(store.Approve());
  queue.Drain();
  EXPECT_EQ(listener.events, std::vector<std::string>{"OnPurchaseFailed " + kPack1 + " Unknown"});
  EXPECT_TRUE(store.OpenTransactions().empty());
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
  EXPECT_NE(lines[0].text.find("sandbox_store_transactions.json"), std::string::npos) << lines[0].text;
}

TEST_F(SandboxStoreTest, DamagedTransactionFileIsKeptAsideAndTheStoreStartsClean) {
  fs::path journal = dir.Path() / "sandbox_store_transactions.json";
  // Valid JSON with a wrong type: the transaction id is a number. It must count as damaged just
  // like text that is not JSON at all.
  store_test::WriteBytes(journal, "{\"transactions\": [{\"transactionId\": 7}]}");
  auto store = StartedStore(listener);
  EXPECT_EQ(listener.events, std::vector<std::string>{"OnInitialized"});
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
  EXPECT_NE(lines[0].text.find(journal.string()), std::string::npos) << lines[0].text;

  // A second damaged record, in the same second, gets a copy of its own: the first is kept as it was.
  store_test::WriteBytes(journal, "second damage");
  // Loading is enough to set a damaged file aside, so the journal is used here without a store.
  services::SandboxStoreJournal(journal).Load();
  std::vector<std::string> kept;
  for (const fs::path& p : store_test::FilesStartingWith(dir.Path(), "sandbox_store_transactions.json.damaged-"))
    kept.push_back(store_test::ReadBytes(p));
  // Sorted because the order in which the files are listed says nothing about their content; "s"
  // comes before "{" in ASCII, which gives the expected order.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"second damage", "{\"transactions\": [{\"transactionId\": 7}]}"}));
}

TEST_F(SandboxStoreTest, OutcomesAnswerOnlyAWaitingPurchase) {
  auto store = StartedStore(listener);
  EXPECT_FALSE(store->Approve());
  EXPECT_FALSE(store->Cancel());
  EXPECT_FALSE(store->Fail(PurchaseFailureReason::PaymentDeclined));

  listener.events.clear();
  store->InitiatePurchase(Pack(*store, kPack1));
  // Answering frees the store at once, so the next purchase can begin before any drain.
  EXPECT_TRUE(store->Fail(PurchaseFailureReason::SignatureInvalid));
  store->InitiatePurchase(Pack(*store, kPack1));
  EXPECT_TRUE(store->Approve());
  store->InitFail(InitializationFailureReason::AppNotKnown);
  // The store is already initialised, yet a new Initialize with an armed failure still reports it.
  // The three callbacks wait in the queue together and must arrive in the order they were caused.
  store->Initialize(&listener, ThreePacks());
  queue.Drain();
  EXPECT_EQ(listener.events, (std::vector<std::string>{"OnPurchaseFailed " + kPack1 + " SignatureInvalid",
                                                       "ProcessPurchase " + kPack1,
                                                       "OnInitializeFailed AppNotKnown"}));
}

TEST_F(SandboxStoreTest, AppleExtensionOnlyOnApplePlatforms) {
  // The names must match exactly: iOS and macOS are not the strings that count as Apple platforms,
  // while IPhonePlayer and OSXPlayer are.
  for (const char* platform : {"Android", "WindowsPlayer", "LinuxPlayer", "iOS", "macOS"}) {
    auto store = MakeStore(ShippedCatalogue(), platform);
    EXPECT_EQ(store->GetAppleExtensions(), nullptr) << platform;
  }
  for (const char* platform : {"IPhonePlayer", "OSXPlayer"}) {
    SCOPED_TRACE(platform);
    auto store = MakeStore(ShippedCatalogue(), platform);
    AppleExtensions* apple = store->GetAppleExtensions();
    ASSERT_NE(apple, nullptr);
    std::vector<bool> results;
    // The result goes through the queue like the purchase callbacks, so nothing is heard before
    // the drain.
    apple->RestoreTransactions([&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());
    queue.Drain();
    EXPECT_EQ(results, std::vector<bool>{true});
  }
}

TEST_F(SandboxStoreTest, CallbacksQueuedForADestroyedStoreAreDropped) {
  auto store = MakeStore();
  store->Initialize(&listener, ThreePacks());
  store.reset();
  // The count of 1 shows that the queued entry was still taken; it must notice that its store is
  // gone and leave the listener alone.
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_TRUE(listener.events.empty());
}

TEST_F(SandboxStoreTest, PurchasingEntryUsesTheCurrentEnginesStore) {
  // The three stages differ in what is installed: no engine, an engine with no store, and an
  // engine given one. Only the last reaches the listener.
  Purchasing::Initialize(&listener, ThreePacks());
  EXPECT_TRUE(log.Contains("Purchasing.Initialize: no store is installed")) << "no engine";

  engine::Engine e;
  auto store = MakeStore();
  Purchasing::Initialize(&listener, ThreePacks());
  queue.Drain();
  EXPECT_TRUE(listener.events.empty()) << "nothing provided";

  e.Provide<PurchasingBackend>(store.get());
  Purchasing::Initialize(&listener, ThreePacks());
  queue.Drain();
  EXPECT_EQ(listener.events, std::vector<std::string>{"OnInitialized"});
}

}  // namespace
}  // namespace services
