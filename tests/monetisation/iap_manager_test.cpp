/*
 * Follows a coin-pack purchase: BuyCoin opens a transaction in a sandbox store, the approval comes
 * back through ProcessPurchase, IAPModal adds the coins, and the answer Complete or Pending
 * decides whether the store closes the transaction. A credited purchase is completed only once the
 * credit is saved, and a transaction delivered again must not be paid twice. Tests add the
 * manager, run two frames so that the store can initialise, then approve, cancel or fail
 * purchases. Several reopen the same data folder, in one case after killing a child process, to
 * see what reached the disk.
 */
#include "monetisation/iap_manager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "die_after_process_purchase.h"
#include "monetisation/iap_modal.h"
#include "monetisation_world.h"
#include "platform/engine/log.h"
#include "support/fork_alone.h"

namespace monetisation_test {
namespace {

using services::PurchaseProcessingResult;

const std::string kNotInitialised = "BuyProductID FAIL. Not initialized.";

// Builds the event a store would deliver, so that a test can call ProcessPurchase directly and
// choose the transaction id. Passing the same id twice imitates a redelivery.
services::PurchaseEventArgs PurchaseOf(const std::string& productId, const std::string& transaction = {}) {
  services::PurchaseEventArgs e;
  e.purchasedProduct.definition = {productId, productId, services::ProductType::Consumable};
  e.purchasedProduct.transactionID = transaction;
  return e;
}

class IAPManagerTest : public ::testing::Test {
 protected:
  explicit IAPManagerTest(WorldOptions options = {}) : world(options) { WriteFirstRunEconomy(1000); }

  // The manager and the crediting component, as the splash scene has them.
  IAPManager& AddManager() {
    // Two components on two objects: the manager talks to the store and the modal adds the coins.
    // With the manager alone, an approved purchase stays pending.
    IAPManager& m = world.engine->CreateObject("IAPManager").AddComponent<IAPManager>();
    world.engine->CreateObject("IAPModal").AddComponent<IAPModal>();
    return m;
  }
  // Starts the manager and lets the store answer.
  IAPManager& StartedManager() {
    IAPManager& m = AddManager();
    world.Frames(2);
    return m;
  }

  World world;
};

TEST_F(IAPManagerTest, InitialisesJustBeforeItsFirstFrameAndStaysAcrossLoads) {
  // Opened before the manager is added, so that no line of its start-up is missed.
  engine::LogCapture log;
  IAPManager& manager = AddManager();
  EXPECT_EQ(IAPManager::Instance(), &manager);
  EXPECT_FALSE(world.sandboxStore->IsInitialized());

  world.Frames(2);
  EXPECT_TRUE(log.Contains("OnInitialized: PASS"));
  EXPECT_EQ(manager.gameObject().sceneIndex(), -1);
  // Registered in pack order, each as a consumable (a non-consumable could be bought only once).
  std::vector<std::pair<std::string, services::ProductType>> registered;
  // Collected in the store's own order, so one comparison checks the ids, the types and the order
  // together.
  for (const services::Product& p : world.sandboxStore->Products().All())
    registered.emplace_back(p.definition.id, p.definition.type);
  EXPECT_EQ(registered, (std::vector<std::pair<std::string, services::ProductType>>{
                            {IAPManager::PRODUCT_BUY_CoinPack_1, services::ProductType::Consumable},
                            {IAPManager::PRODUCT_BUY_CoinPack_2, services::ProductType::Consumable},
                            {IAPManager::PRODUCT_BUY_CoinPack_3, services::ProductType::Consumable}}));
  EXPECT_EQ(manager.GetProductLocalizedPrice(IAPManager::PRODUCT_BUY_CoinPack_1), "$0.99");
  EXPECT_EQ(manager.GetProductLocalizedPrice(IAPManager::PRODUCT_BUY_CoinPack_3), "$4.99");
}

TEST_F(IAPManagerTest, ALaterManagerTakesOverWithoutInitialisingAgain) {
  IAPManager& first = StartedManager();
  engine::LogCapture log;
  IAPManager& second = world.engine->CreateObject("IAPManager").AddComponent<IAPManager>();
  // Two frames are what a first manager needs to initialise, so a second initialisation would have
  // shown up in the log by now.
  world.Frames(2);
  EXPECT_EQ(IAPManager::Instance(), &second);
  EXPECT_NE(&first, &second);
  EXPECT_FALSE(log.Contains("OnInitialized: PASS"));
  // The second manager never initialised anything itself, so it can only answer through what the
  // first one obtained from the store.
  EXPECT_EQ(second.GetProductLocalizedPrice(IAPManager::PRODUCT_BUY_CoinPack_2), "$1.99");
}

TEST_F(IAPManagerTest, BuyCoinStartsNothingForWhatIsNotAProductIdentifier) {
  IAPManager& manager = StartedManager();
  // Matching is exact: the pack's name is not its product id, and an id with a single letter in
  // the wrong case is refused like one written all in capitals. Null and the empty string are
  // refused in the same silent way.
  const std::vector<std::optional<std::string>> cases = {
      "BUY_CoinPack_1", std::nullopt, "COM.VEXLOMSTUDIO.NIGHTLANE.10KCOINS", "com.vexlomstudio.nightlane.10kCoins", ""};
  for (const auto& id : cases) {
    engine::LogCapture log;
    manager.BuyCoin(id);
    EXPECT_TRUE(log.Texts().empty()) << id.value_or("null");
    EXPECT_FALSE(world.sandboxStore->Waiting()) << id.value_or("null");
  }
  engine::LogCapture log;
  // The cast chooses the form that takes a string pointer, a second way to pass null besides the
  // empty optional above.
  manager.BuyCoin(static_cast<const std::string*>(nullptr));
  EXPECT_TRUE(log.Texts().empty());
}

TEST_F(IAPManagerTest, BuyCoinBeforeInitialisationStartsNothing) {
  IAPManager& manager = AddManager();  // not started yet
  engine::LogCapture log;
  manager.BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_1);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{kNotInitialised});
  // By now the store has initialised. The early request must not have been kept and started late;
  // the player would have to press again.
  world.Frames(2);
  EXPECT_FALSE(world.sandboxStore->Waiting());
}

TEST_F(IAPManagerTest, APackTheStoreDoesNotOfferIsLoggedAndNotStarted) {
  // A store listing without pack 3: the product is registered but not available for purchase.
  const std::filesystem::path catalogue = world.DataDir() / "two_packs.json";
  store_test::WriteBytes(catalogue, R"({"products": [
      {"id": "com.vexlomstudio.nightlane.10kcoins", "title": "10K", "priceString": "$0.99", "price": 0.99,
       "isoCurrencyCode": "USD"},
      {"id": "com.vexlomstudio.nightlane.25kcoins", "title": "25K", "priceString": "$1.99", "price": 1.99,
       "isoCurrencyCode": "USD"}]})");
  // The store is replaced before the manager is added, so the manager initialises against the
  // shortened list.
  world.RestartStore(catalogue);
  IAPManager& manager = StartedManager();

  engine::LogCapture log;
  manager.BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_3);
  // Two lines are expected, the product id and then the refusal. This differs from an unknown id,
  // which BuyCoin drops without logging.
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{IAPManager::PRODUCT_BUY_CoinPack_3,
                                      "BuyProductID: FAIL. Not purchasing product, either is not found or is "
                                      "not available for purchase"}));
  world.Frames(2);
  EXPECT_FALSE(world.sandboxStore->Waiting());
  EXPECT_EQ(log.Texts().size(), 2u) << "and the store hears nothing";
}

struct PackCase {
  const std::string& productId;
  int credited;
};

TEST_F(IAPManagerTest, EachPackCreditsTheAmountStoredForItAndSavesAtOnce) {
  IAPManager& manager = StartedManager();
  const PackCase cases[] = {
      {IAPManager::PRODUCT_BUY_CoinPack_1, 10000},
      {IAPManager::PRODUCT_BUY_CoinPack_2, 22000},  // the stored amount, not the 25k in the id
      {IAPManager::PRODUCT_BUY_CoinPack_3, 65000},
  };
  for (const PackCase& c : cases) {
    // Purchases add up over the cases, from 1000 to 11000, 33000 and 98000, so each is measured
    // from the balance just before it.
    const int before = world.Balance();
    std::vector<std::pair<std::string, int>> notified;
    // Records every integer preference written during the purchase. Exactly one is allowed, the
    // new balance, so listeners never see an intermediate value.
    auto spy = engine::Delegate<void(const std::string&, int)>::From(
        [&](const std::string& key, int value) { notified.emplace_back(key, value); });
    store::Prefs::OnSetPrefsInt.Subscribe(spy);
    engine::LogCapture log;

    manager.BuyCoin(c.productId);
    EXPECT_EQ(world.sandboxStore->Waiting(), c.productId);
    // Approving only settles the purchase on the store's side; the frame that follows delivers it
    // to the game.
    ASSERT_TRUE(world.sandboxStore->Approve());
    world.Frames(1);
    // Unsubscribed within the same pass, because the delegate writes to a list that ends with it.
    store::Prefs::OnSetPrefsInt.Unsubscribe(spy);

    EXPECT_EQ(world.Balance(), before + c.credited) << c.productId;
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Purchasing product asychronously: '" + c.productId + "'",
                                                     "Coin Purchase successful"}));
    EXPECT_EQ(notified, (std::vector<std::pair<std::string, int>>{{"Currency", before + c.credited}}));
    EXPECT_TRUE(world.sandboxStore->OpenTransactions().empty()) << "answered Complete";
  }
}

TEST_F(IAPManagerTest, AFailedOrCancelledPurchaseIsOnlyLogged) {
  IAPManager& manager = StartedManager();
  engine::LogCapture log;
  manager.BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_1);
  // Reaches the game as a failed purchase with the reason UserCancelled, so both endings share one
  // callback.
  world.sandboxStore->Cancel();
  world.Frames(1);
  manager.BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_2);
  world.sandboxStore->Fail(services::PurchaseFailureReason::PaymentDeclined);
  world.Frames(1);
  EXPECT_TRUE(log.Contains("OnPurchaseFailed: FAIL. Product: 'com.vexlomstudio.nightlane.10kcoins', "
                           "PurchaseFailureReason: UserCancelled"));
  EXPECT_TRUE(log.Contains("OnPurchaseFailed: FAIL. Product: 'com.vexlomstudio.nightlane.25kcoins', "
                           "PurchaseFailureReason: PaymentDeclined"));
  EXPECT_EQ(world.Balance(), 1000);
}

TEST_F(IAPManagerTest, ProcessPurchaseCompletesUnrecognisedProductsWithoutCredit) {
  IAPManager& manager = StartedManager();
  // Handed straight to ProcessPurchase, because BuyCoin would never start a purchase for these
  // ids.
  for (const char* id : {"com.vexlomstudio.nightlane.10KCOINS", "BUY_CoinPack_1", "com.other.game.coins"}) {
    engine::LogCapture log;
    // Complete although nothing is credited: answering Pending would keep the transaction open,
    // and the store would deliver it again at each start.
    EXPECT_EQ(manager.ProcessPurchase(PurchaseOf(id)), PurchaseProcessingResult::Complete) << id;
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"ProcessPurchase: FAIL. Unrecognized product: '" + std::string(id) + "'"});
  }
  EXPECT_EQ(world.Balance(), 1000);
}

TEST_F(IAPManagerTest, TheSameTransactionDeliveredTwiceIsCreditedOnce) {
  IAPManager& manager = StartedManager();
  EXPECT_EQ(manager.ProcessPurchase(PurchaseOf(IAPManager::PRODUCT_BUY_CoinPack_1, "t-1")),
            PurchaseProcessingResult::Complete);
  // A repeated t-1 is answered Complete again but adds nothing, while t-2 is paid although it is
  // the same product. The transaction id decides, so the total is 1000 + 2 * 10000 = 21000.
  EXPECT_EQ(manager.ProcessPurchase(PurchaseOf(IAPManager::PRODUCT_BUY_CoinPack_1, "t-1")),
            PurchaseProcessingResult::Complete);
  EXPECT_EQ(manager.ProcessPurchase(PurchaseOf(IAPManager::PRODUCT_BUY_CoinPack_1, "t-2")),
            PurchaseProcessingResult::Complete);
  EXPECT_EQ(world.Balance(), 1000 + 2 * 10000);
}

TEST_F(IAPManagerTest, WithoutACreditingComponentThePurchaseStaysPendingAndComesBack) {
  // Deliberately without an IAPModal, so there is nobody to credit the coins when the approval
  // arrives.
  IAPManager& manager = world.engine->CreateObject("IAPManager").AddComponent<IAPManager>();
  world.Frames(2);
  manager.BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_2);
  world.sandboxStore->Approve();
  {
    engine::LogCapture log;
    world.Frames(1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  }
  EXPECT_EQ(world.Balance(), 1000);
  // Still open in the store, which is what makes the second delivery below possible.
  ASSERT_EQ(world.sandboxStore->OpenTransactions().size(), 1u);

  // The next start of the store (here: a fresh store on the same folder) delivers it again.
  world.engine->CreateObject("IAPModal").AddComponent<IAPModal>();
  world.RestartStore();  // the new store may live where the old one did
  // Called by hand because the same manager lives on: its start-up has already run, and the store
  // it was connected to has been replaced.
  manager.InitializePurchasing();
  world.Frames(2);
  EXPECT_EQ(world.Balance(), 1000 + 22000);
  EXPECT_TRUE(world.sandboxStore->OpenTransactions().empty());
}

// The preferences file becomes unusable mid-run (here: closed under the game). The coins live only
// in memory, so the purchase must stay open: answered Complete, it would be gone at the next start.
TEST_F(IAPManagerTest, ACreditThatCouldNotBeSavedStaysPendingAndIsPaidOnceAfterTheRestart) {
  IAPManager& manager = StartedManager();
  // From here on nothing can be saved, while reading and changing the balance in memory still
  // works.
  world.prefs->Engine().Close();
  manager.BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_1);
  ASSERT_TRUE(world.sandboxStore->Approve());
  world.Frames(1);
  // Asserted because the next line reads the first entry.
  ASSERT_EQ(world.sandboxStore->OpenTransactions().size(), 1u) << "answered Complete over a failed save";
  const services::SandboxTransaction open = world.sandboxStore->OpenTransactions()[0];
  EXPECT_EQ(world.Balance(), 1000 + 10000) << "credited in memory";

  // Delivered again while the credit is still unsaved: no second credit, still not complete.
  EXPECT_EQ(manager.ProcessPurchase(PurchaseOf(open.productId, open.transactionId)),
            PurchaseProcessingResult::Pending);
  EXPECT_EQ(world.Balance(), 1000 + 10000);

  // The next run reads what reached the disk and is handed the open purchase again.
  const std::filesystem::path dataDir = world.DataDir();
  World restarted({}, dataDir);
  // The 10000 coins were never written, so the new run starts from 1000. Paying the open purchase
  // now is therefore the first lasting credit, not a second one.
  EXPECT_EQ(restarted.Balance(), 1000);
  restarted.engine->CreateObject("IAPManager").AddComponent<IAPManager>();
  restarted.engine->CreateObject("IAPModal").AddComponent<IAPModal>();
  restarted.Frames(2);
  EXPECT_EQ(restarted.Balance(), 1000 + 10000);
  EXPECT_TRUE(restarted.sandboxStore->OpenTransactions().empty());
}

// The database turns unusable under the game (here another connection drops its table, so every
// commit fails at once, as on a full disk) and later usable again: the credit made while it was
// unusable stays pending, and the next delivery of the same transaction saves that credit and
// completes, without crediting again.
TEST_F(IAPManagerTest, ARedeliveryRetriesTheSaveAndCompletesOnceItHolds) {
  IAPManager& manager = StartedManager();
  sqlite3* other = nullptr;
  // A second connection to the same database file, which lets the test break and repair the table
  // while the game has it open.
  ASSERT_EQ(sqlite3_open((world.DataDir() / "prefs.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE prefs RENAME TO kept", nullptr, nullptr, nullptr), SQLITE_OK);
  const services::PurchaseEventArgs purchase = PurchaseOf(IAPManager::PRODUCT_BUY_CoinPack_3, "t-held");
  {
    engine::LogCapture log;
    EXPECT_EQ(manager.ProcessPurchase(purchase), PurchaseProcessingResult::Pending);
    // The purchase's own line, the store's reason once, then what it means for the purchase.
    const std::vector<std::string> lines = log.Texts();
    // Asserted before the three lines are read by index.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Coin Purchase successful");
    EXPECT_NE(lines[1].find("no such table: prefs"), std::string::npos) << lines[1];
    // A search with rfind from position 0 succeeds only at the very start, so this checks the
    // beginning of the line. The middle holds the database's own message and is only searched for
    // its known part, and the ending is checked separately.
    EXPECT_EQ(lines[2].rfind("ProcessPurchase: the credit for '" + purchase.purchasedProduct.definition.id +
                             "' could not be saved (", 0),
              0u)
        << lines[2];
    EXPECT_NE(lines[2].find("no such table: prefs"), std::string::npos) << lines[2];
    EXPECT_TRUE(lines[2].ends_with("); the purchase stays pending")) << lines[2];
  }
  EXPECT_EQ(manager.ProcessPurchase(purchase), PurchaseProcessingResult::Pending) << "still unusable";
  ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE kept RENAME TO prefs", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  // The table is back, so this delivery saves the credit held in memory and may answer Complete.
  // The balance is 66000, not 131000.
  EXPECT_EQ(manager.ProcessPurchase(purchase), PurchaseProcessingResult::Complete);
  EXPECT_EQ(world.Balance(), 1000 + 65000);
  // Once completed, a further delivery changes nothing and gets the same answer.
  EXPECT_EQ(manager.ProcessPurchase(purchase), PurchaseProcessingResult::Complete);
  EXPECT_EQ(world.Balance(), 1000 + 65000);
  // A new world on the same folder reads the balance from disk, which shows that the repeated save
  // took effect and not just the value in memory.
  World restarted({}, world.DataDir());
  EXPECT_EQ(restarted.Balance(), 1000 + 65000);
}

TEST_F(IAPManagerTest, CreditsStopAtTheLargestBalance) {
  // Only 5 more coins fit, so most of the pack's 65000 are cut off and the balance stops at
  // INT_MAX.
  store::Prefs::SetInt(PrefsEncryptedKeys::_CURRENCY, INT_MAX - 5);
  IAPManager& manager = StartedManager();
  manager.BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_3);
  world.sandboxStore->Approve();
  world.Frames(1);
  EXPECT_EQ(world.Balance(), INT_MAX);
}

TEST_F(IAPManagerTest, PriceQueriesAnswerNullWithAnErrorLine) {
  // Asked before any frame has run, so the first query meets an uninitialised store and the later
  // one an unknown product. Both answer null, and the error text tells them apart.
  IAPManager& manager = AddManager();
  {
    engine::LogCapture log;
    EXPECT_EQ(manager.GetProductLocalizedPrice(IAPManager::PRODUCT_BUY_CoinPack_1), std::nullopt);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "IAP is not initialized. Must be initialized first");
  }
  world.Frames(2);
  // Started after the frames, so the lines of the initialisation are not counted with the error
  // expected here.
  engine::LogCapture log;
  EXPECT_EQ(manager.GetProductLocalizedPrice("com.vexlomstudio.nightlane.99kcoins"), std::nullopt);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, "Product NOT FOUND from give product id: com.vexlomstudio.nightlane.99kcoins");
}

TEST_F(IAPManagerTest, AFailedInitialisationIsLoggedAndRetriedOnlyByTheNextManager) {
  // Set before the manager starts, so its first attempt at initialising is the one that fails.
  world.sandboxStore->InitFail(services::InitializationFailureReason::AppNotKnown);
  engine::LogCapture log;
  IAPManager& manager = StartedManager();
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"OnInitializeFailed InitializationFailureReason:AppNotKnown"});
  // Extra frames in which an automatic retry would show up as a second log line.
  world.Frames(5);
  EXPECT_EQ(log.Texts().size(), 1u) << "nothing retries at once";
  manager.BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_1);
  EXPECT_TRUE(log.Contains(kNotInitialised));

  // Adding another manager starts a new attempt, and this one succeeds, so the failure set above
  // applied to a single attempt.
  world.engine->CreateObject("IAPManager").AddComponent<IAPManager>();
  world.Frames(2);
  EXPECT_TRUE(log.Contains("OnInitialized: PASS"));
}

TEST_F(IAPManagerTest, HandlesOfAStoreThatIsGoneReadAsUninitialised) {
  IAPManager& manager = StartedManager();
  // Withdrawn before the store is destroyed, so the engine is not left offering a backend that no
  // longer exists.
  world.engine->Provide<services::PurchasingBackend>(nullptr);  // the host withdraws it
  world.sandboxStore.reset();
  engine::LogCapture log;
  // The manager did initialise earlier. It has to notice that its store is gone and answer as if
  // it never had, rather than use the old handles.
  manager.BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_1);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{kNotInitialised});
}

TEST_F(IAPManagerTest, ModalBuyCoinForwardsToTheManager) {
  StartedManager();
  world.engine->FindAny("IAPModal")->GetComponent<IAPModal>()->BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_1);
  EXPECT_EQ(world.sandboxStore->Waiting(), IAPManager::PRODUCT_BUY_CoinPack_1);
}

TEST_F(IAPManagerTest, PurchasedCoinPackIgnoresUnknownPackIdentifiers) {
  StartedManager();
  IAPModal* modal = IAPModal::Instance();
  ASSERT_NE(modal, nullptr);
  engine::LogCapture log;
  // This method expects the pack's name, such as BUY_CoinPack_2, where BuyCoin expects the product
  // id. A product id is therefore ignored here, and so are null, a name in lower case and a pack
  // number that does not exist.
  for (const std::optional<std::string>& id :
       {std::optional<std::string>(), std::optional<std::string>("buy_coinpack_1"),
        std::optional<std::string>(IAPManager::PRODUCT_BUY_CoinPack_1), std::optional<std::string>("BUY_CoinPack_4")})
    modal->PurchasedCoinPack(id);
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_EQ(world.Balance(), 1000);
  modal->PurchasedCoinPack(std::string("BUY_CoinPack_2"));
  // The 1000 coins at the start plus the 22000 stored for pack 2; the four ignored calls added
  // nothing.
  EXPECT_EQ(world.Balance(), 23000);
}

struct RestoreCase {
  std::string platform;
  // The lines expected once the store is initialised. The refusal before that is the same on each
  // platform and is checked in the test itself.
  std::vector<std::string> lines;
};

class RestorePurchasesTest : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestorePurchasesTest, UsesTheAppleExtensionOnlyOnApplePlatforms) {
  World world({.platform = GetParam().platform});
  WriteFirstRunEconomy(1000);
  IAPManager& manager = world.engine->CreateObject("IAPManager").AddComponent<IAPManager>();
  {
    engine::LogCapture log;
    manager.RestorePurchases();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"RestorePurchases FAIL. Not initialized."});
  }
  world.Frames(2);
  engine::LogCapture log;
  manager.RestorePurchases();
  // Gives the Apple extension time to report back, which accounts for the second of its two lines.
  world.Frames(2);
  EXPECT_EQ(log.Texts(), GetParam().lines);
  EXPECT_EQ(world.Balance(), 1000);
}

// Two platforms without the Apple extension and two with it. The lambda names each case after its
// platform, which works because test names may contain letters and digits but no spaces.
INSTANTIATE_TEST_SUITE_P(
    Platforms, RestorePurchasesTest,
    ::testing::Values(
        RestoreCase{"Android", {"RestorePurchases FAIL. Not supported on this platform. Current = Android"}},
        RestoreCase{"WindowsPlayer", {"RestorePurchases FAIL. Not supported on this platform. Current = WindowsPlayer"}},
        RestoreCase{"IPhonePlayer",
                    {"RestorePurchases started ...",
                     "RestorePurchases continuing: True. If no further messages, no purchases available to restore."}},
        RestoreCase{"OSXPlayer",
                    {"RestorePurchases started ...",
                     "RestorePurchases continuing: True. If no further messages, no purchases available to restore."}}),
    [](const auto& info) { return info.param.platform; });

TEST(IAPPurchaseDurabilityTest, ACreditSurvivesAKillStraightAfterThePurchase) {
  store_test::TempDir dir;
  {
    // This world lives only within the block, so the starting balance is written and the files are
    // closed before the process forks. The child and the parent then open the folder for
    // themselves.
    World seed({}, dir.Path());
    WriteFirstRunEconomy(1000);
  }
  const pid_t child = test_support::ForkAlone();
  ASSERT_GE(child, 0);
  if (child == 0) {
    World world({}, dir.Path());
    DieAfterProcessPurchase dying(*world.sandboxStore);
    // Armed from the start: initialising does not set it off, only the return of ProcessPurchase
    // does.
    dying.armed = true;
    // Put in place before the manager is added, so that the manager initialises through the
    // wrapper and its purchases pass through it.
    world.engine->Provide<services::PurchasingBackend>(&dying);
    IAPManager& manager = world.engine->CreateObject("IAPManager").AddComponent<IAPManager>();
    world.engine->CreateObject("IAPModal").AddComponent<IAPModal>();
    world.Frames(2);
    manager.BuyCoin(IAPManager::PRODUCT_BUY_CoinPack_1);
    world.sandboxStore->Approve();
    // The approved purchase is delivered in this frame, and the child dies here before the store
    // receives the answer.
    world.Frames(1);
    ::_exit(3);  // not reached when the purchase was delivered
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The signal proves that the purchase was delivered. A normal exit with status 3 would mean that
  // it never arrived, and the balance checks below would show nothing.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended otherwise: " << status;

  World world({}, dir.Path());
  // Read before any manager exists, so these 11000 coins can only come from disk: the credit was
  // saved before ProcessPurchase returned.
  EXPECT_EQ(world.Balance(), 1000 + 10000);

  // The store never heard the answer, so it delivers the purchase again: it is not credited twice.
  world.engine->CreateObject("IAPManager").AddComponent<IAPManager>();
  world.engine->CreateObject("IAPModal").AddComponent<IAPModal>();
  // The redelivery happens in these frames. To answer without paying again, the new run must know
  // that the transaction was credited, so that record has to have survived the kill together with
  // the coins.
  world.Frames(2);
  EXPECT_EQ(world.Balance(), 1000 + 10000);
  EXPECT_TRUE(world.sandboxStore->OpenTransactions().empty());
}

}  // namespace
}  // namespace monetisation_test
