/*
 * Exercises the static preference calls against a store in a temporary folder: typed values and
 * their defaults, the notification raised by int writes, and reads and writes when no store is
 * attached or a write cannot be stored. The calls act on whichever store is attached, so the
 * fixture attaches one before each test body and again after each reopen. Tests of the
 * notification connect a recording handler to the shared event and keep the subscription in a
 * local while they check the recorded calls.
 */
#include "platform/store/prefs.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/engine/log.h"
#include "platform/store/encrypted_prefs.h"
#include "platform/store/engine_prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"

namespace {

using store::Prefs;
using store_test::TempDir;

class PrefsTest : public ::testing::Test {
 protected:
  // The store detaches itself when it goes.
  PrefsTest() : prefs_(std::make_unique<store::PrefsStore>(dir_.Path())) { Prefs::Attach(prefs_.get()); }

  // Closes the store (saving) and opens it again from disk.
  void Reopen() {
    // The old store must be gone before the next line: make_unique runs before the assignment
    // destroys the old object, so without this reset the new store would read the folder before
    // the old one had saved.
    prefs_.reset();
    prefs_ = std::make_unique<store::PrefsStore>(dir_.Path());
    // Destroying the old store detached it, so the static calls have no store until this runs.
    Prefs::Attach(prefs_.get());
  }

  // Declared before prefs_ so that it is destroyed after it: the store saves on closing and still
  // needs its folder then.
  TempDir dir_;
  std::unique_ptr<store::PrefsStore> prefs_;
};

// Stands in for the garage's coin display: reads the stored balance inside the notification.
struct CoinDisplay {
  std::vector<std::pair<std::string, int>> calls;
  std::vector<int> balanceSeen;
  void OnPrefsSetInt(const std::string& key, int value) {
    calls.emplace_back(key, value);
    // Reads Currency whichever key was written, so a write to another key records the current
    // balance again.
    balanceSeen.push_back(Prefs::GetInt("Currency"));
  }
  // Every call makes a new delegate for the same object and member, and such delegates compare
  // equal. It is bound to this object's address, so tests declare the display before the
  // subscription.
  engine::Delegate<void(const std::string&, int)> Handler() {
    return engine::Delegate<void(const std::string&, int)>::Bind(this, &CoinDisplay::OnPrefsSetInt);
  }
};

TEST_F(PrefsTest, FreshInstallationReadsDefaults) {
  EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex", 0), 0);
  EXPECT_EQ(Prefs::GetInt("Currency"), 0);
  EXPECT_EQ(Prefs::GetInt("Currency", 25), 25);
  EXPECT_EQ(Prefs::GetString("force_update"), "");
  EXPECT_EQ(Prefs::GetString("force_update", "no"), "no");
  EXPECT_EQ(Prefs::GetFloat("_MaximumSpeed", 1.5f), 1.5f);
  EXPECT_FALSE(Prefs::GetFlag("Car1Siren"));
  EXPECT_FALSE(Prefs::HasKey("Currency"));
}

TEST_F(PrefsTest, IntWriteRaisesOnceAfterStoringTheValue) {
  CoinDisplay display;
  engine::Subscription link = Prefs::OnSetPrefsInt.Connect(display.Handler());
  Prefs::SetInt("Currency", 1500);
  Prefs::SetInt("SelectedModeIndex", 2);
  // Writing the value already stored still notifies, which gives the third recorded call.
  Prefs::SetInt("Currency", 1500);
  EXPECT_EQ(display.calls, (std::vector<std::pair<std::string, int>>{
                               {"Currency", 1500}, {"SelectedModeIndex", 2}, {"Currency", 1500}}));
  // Were the event raised before the value was stored, the first entry would be 0. The second is
  // 1500 because writing SelectedModeIndex leaves the balance alone.
  EXPECT_EQ(display.balanceSeen, (std::vector<int>{1500, 1500, 1500}));
}

TEST_F(PrefsTest, OnlyIntWritesRaise) {
  CoinDisplay display;
  engine::Subscription link = Prefs::OnSetPrefsInt.Connect(display.Handler());
  Prefs::SetString("BodyMat", "Red");
  Prefs::SetFlag("Car1Siren", true);
  Prefs::SetFloat("_FrontCamber", 1.0f);
  Prefs::SetColor("Car1_HeadlightsColor", {1, 0.5f, 0.25f, 1});
  EXPECT_TRUE(display.calls.empty());
  EXPECT_EQ(Prefs::GetInt("Car1Siren"), 1);  // a flag is the int 1 or 0
  Prefs::SetFlag("Car1Siren", false);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(Prefs::GetInt("Car1Siren", -1), 0);
  EXPECT_TRUE(display.calls.empty());
}

TEST_F(PrefsTest, UnsubscribingAnEqualHandlerStopsTheNotification) {
  CoinDisplay display;
  CoinDisplay otherDisplay;
  engine::Subscription link = Prefs::OnSetPrefsInt.Connect(display.Handler());
  engine::Subscription otherLink = Prefs::OnSetPrefsInt.Connect(otherDisplay.Handler());
  Prefs::OnSetPrefsInt.Unsubscribe(display.Handler());  // a new binding of the same object and member
  Prefs::SetInt("Currency", 3);
  EXPECT_TRUE(display.calls.empty());
  EXPECT_EQ(otherDisplay.calls.size(), 1u);
}

TEST_F(PrefsTest, TypedValuesSurviveARestart) {
  Prefs::SetInt("Currency", 70000);
  Prefs::SetString("Car1BodyMat", "Matte Black");
  Prefs::SetFlag("Car1NOS", true);
  Prefs::SetFloat("Car1_MaximumSpeed", 310.5f);
  Prefs::SetColor("Car1_WheelsSmokeColor", {0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_EQ(Prefs::GetInt("Currency"), 70000);
  EXPECT_EQ(Prefs::GetString("Car1BodyMat"), "Matte Black");
  EXPECT_TRUE(Prefs::GetFlag("Car1NOS"));
  EXPECT_EQ(Prefs::GetFloat("Car1_MaximumSpeed"), 310.5f);
  EXPECT_EQ(Prefs::GetColor("Car1_WheelsSmokeColor"), (engine::Color{0.1f, 0.2f, 0.3f, 0.4f}));
  Prefs::DeleteKey("Currency");
  // No Save comes before this, so the deletion reaches the disk through the closing of the store.
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("Currency"));
}

TEST_F(PrefsTest, ValuesOfTheWrongShapeReadAsDefaults) {
  engine::LogCapture log;  // conversion errors are logged; the reads still must not fail
  // Three components here and five below: neither is read in part, and both give the whole
  // fallback.
  Prefs::SetString("Car1_HeadlightsColor", "1,0.5,0.25");
  Prefs::SetString("Car2_HeadlightsColor", "1,0.5,0.25,1,9");
  Prefs::SetInt("Car1Siren", 2);
  const engine::Color fallback{0.5f, 0.5f, 0.5f, 1};
  EXPECT_EQ(Prefs::GetColor("Car1_HeadlightsColor", fallback), fallback);
  EXPECT_EQ(Prefs::GetColor("Car2_HeadlightsColor", fallback), fallback);
  // A stored 2 reads as false even though the default passed is true, so the default does not
  // stand in for an int other than 0 and 1.
  EXPECT_FALSE(Prefs::GetFlag("Car1Siren", true));
  EXPECT_EQ(Prefs::GetFloat("Car1_HeadlightsColor", 2.0f), 2.0f);
}

TEST_F(PrefsTest, LowerLayersShareTheSameKeysAndStoredForm) {
  EXPECT_TRUE(store::EncryptedPrefs::Initialize());
  // A repeated call succeeds as well.
  EXPECT_TRUE(store::EncryptedPrefs::Initialize());
  EXPECT_TRUE(store::EncryptedPrefs::IsInitialized());
  store::EncryptedPrefs::SetString("force_update", "1.4.3");
  EXPECT_EQ(Prefs::GetString("force_update"), "1.4.3");
  EXPECT_FALSE(store::EnginePrefs::HasKey("is_default_controller_switched"));
  Prefs::SetInt("is_default_controller_switched", 1);
  EXPECT_TRUE(store::EnginePrefs::HasKey("is_default_controller_switched"));
  EXPECT_TRUE(store::EnginePrefs::Save());
  Reopen();
  EXPECT_EQ(store::EncryptedPrefs::GetString("force_update"), "1.4.3");
}

TEST_F(PrefsTest, WithoutAStoreReadsGiveDefaultsAndWritesAreDroppedWithOneError) {
  CoinDisplay display;
  engine::Subscription link = Prefs::OnSetPrefsInt.Connect(display.Handler());
  // Only the attachment ends here; prefs_ keeps the store alive so that it can be attached again
  // below.
  Prefs::Detach();
  engine::LogCapture log;
  EXPECT_EQ(Prefs::GetInt("Currency", 8), 8);
  Prefs::SetInt("Currency", 100);
  Prefs::SetString("force_update", "x");
  store::EncryptedPrefs::SetString("force_update", "y");
  EXPECT_FALSE(Prefs::HasKey("Currency"));
  EXPECT_FALSE(store::EnginePrefs::HasKey("Currency"));
  EXPECT_FALSE(store::EncryptedPrefs::IsInitialized());
  EXPECT_TRUE(display.calls.empty());
  // Three writes were dropped through two layers, yet the list holds one message, naming the first
  // key. The reads logged nothing.
  EXPECT_EQ(log.Texts(), std::vector<std::string>{
                             "Preferences: no store is open, so the write of \"Currency\" and later writes are "
                             "dropped"});
  EXPECT_FALSE(Prefs::Save());

  Prefs::Attach(prefs_.get());
  Prefs::SetInt("Currency", 100);
  EXPECT_EQ(Prefs::GetInt("Currency"), 100);
}

TEST_F(PrefsTest, DestroyingTheAttachedStoreDetachesIt) {
  prefs_.reset();
  EXPECT_EQ(Prefs::Current(), nullptr);
  EXPECT_EQ(Prefs::GetInt("Currency", 4), 4);
}

TEST_F(PrefsTest, WriteThatCannotBeStoredRaisesNothing) {
  CoinDisplay display;
  engine::Subscription link = Prefs::OnSetPrefsInt.Connect(display.Handler());
  // Closes the first store before the key file is replaced, so the store built below is the one
  // that meets the five-byte key.
  prefs_.reset();
  store_test::WriteBytes(dir_ / "prefs.key", "short");
  engine::LogCapture log;
  prefs_ = std::make_unique<store::PrefsStore>(dir_.Path());
  Prefs::Attach(prefs_.get());
  EXPECT_FALSE(store::EncryptedPrefs::Initialize());
  Prefs::SetInt("Currency", 5);
  EXPECT_TRUE(display.calls.empty());
}

}  // namespace
