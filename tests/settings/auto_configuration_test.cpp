/*
 * Checks what adding an AutoConfiguration component leaves behind: default values in the stored
 * preferences, an initialised encrypted store and the FPS overlay switched on or off. Each Start
 * is one run of the game on the same temporary directory, so values a test writes beforehand are
 * saved with the ending run and read back by the component in the next. Create does this restart,
 * builds the overlay and the component, and hands back the overlay's state, while Read looks at
 * the store afterwards. The table tests vary the device settings and the values already stored.
 */
#include "settings/auto_configuration.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/session/local_session.h"
#include "platform/store/encrypted_prefs.h"
#include "platform/store/prefs.h"
#include "platform/store/temp_dir.h"

namespace {

using Stored = std::map<std::string, int>;

engine::Settings DeviceSettings(int graphicsTier, bool developmentBuild = false, bool testMoney = false) {
  engine::Settings s;
  s.Declare("graphicsTier", graphicsTier);  // 1..3 as players count them; the engine numbers from 0
  s.Declare("developmentBuild", developmentBuild);
  s.Declare("testMoney", testMoney);
  return s;
}

// A store in a fresh directory, attached for the test, whose encrypted store the component is the
// first to initialise; the FPS overlay object starts in the state opposite to the one expected, so
// a missing switch shows.
class AutoConfigurationTest : public ::testing::Test {
 protected:
  // A session has to be open before the test body, because several tests store values before they
  // call Create.
  void SetUp() override { Start(engine::Settings()); }

  // A run of the game on this device: the run before ends (its store saved), the store reopens.
  engine::Engine& Start(engine::Settings settings) {
    session.reset();
    session.emplace(std::move(settings),
                    session::LocalSessionDef{.dataDir = dir.Path(), .initializeEncryption = false});
    return *session->engine;
  }

  // Creates the component in a run on a device with these settings; returns the overlay object's state.
  bool Create(engine::Settings settings, bool overlayInitiallyActive = true) {
    engine::Engine& e = Start(std::move(settings));
    engine::GameObject& overlay = e.CreateObject("afps");
    overlay.SetActive(overlayInitiallyActive);
    {
      // The overlay is assigned only after AddComponent has returned, so both stand inside one
      // build scope, and the state is read once the scope has closed.
      engine::Engine::BuildScope scope(e);
      e.CreateObject("AutoConfiguration").AddComponent<AutoConfiguration>().afps = overlay;
    }
    return overlay.activeSelf();
  }

  // An empty result keeps a missing key apart from a stored 0, which is a real value for Bloom,
  // Currency and ControllerType.
  static std::optional<int> Read(const std::string& key) {
    if (!store::Prefs::HasKey(key)) return std::nullopt;
    return store::Prefs::GetInt(key);
  }

  // Declared before the session so that it is destroyed after it, and the directory is still there
  // when the store closes.
  store_test::TempDir dir;
  std::optional<session::LocalSession> session;
};

struct DefaultsCase {
  const char* name;
  int graphicsTier;
  bool testMoney;
  Stored before;
  // An empty optional means that the key must still be absent afterwards.
  std::optional<int> quality, bloom, currency;
};

void PrintTo(const DefaultsCase& c, std::ostream* os) { *os << c.name; }

class AutoConfigurationDefaults : public AutoConfigurationTest,
                                  public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(AutoConfigurationDefaults, WritesOnlyAbsentKeys) {
  const DefaultsCase& c = GetParam();
  for (const auto& [key, value] : c.before) store::Prefs::SetInt(key, value);
  Create(DeviceSettings(c.graphicsTier, false, c.testMoney));

  EXPECT_EQ(Read("QualityLevel"), c.quality);
  EXPECT_EQ(Read("Bloom"), c.bloom);
  EXPECT_EQ(Read("Currency"), c.currency);
  EXPECT_EQ(Read("reward_video_coin_amount"), 2000);
  EXPECT_EQ(Read("coin_pack_1_amount"), 10000);
  EXPECT_EQ(Read("coin_pack_2_amount"), 22000);
  EXPECT_EQ(Read("coin_pack_3_amount"), 65000);
  EXPECT_EQ(Read("base_upgrade_price"), 2000);
  EXPECT_EQ(Read("ControllerType"), 1);
}

// A tier outside 1 to 3 leaves QualityLevel and Bloom unwritten but not the other defaults. In the
// last row the stored Currency 0 outweighs the 1000000 of test money and QualityLevel stays 1,
// while the absent Bloom still gets 1 from tier 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoConfigurationDefaults,
    ::testing::Values(DefaultsCase{"Tier1", 1, false, {}, 2, 0, 5000},
                      DefaultsCase{"Tier2", 2, false, {}, 3, 1, 5000},
                      DefaultsCase{"Tier3", 3, false, {}, 3, 1, 5000},
                      DefaultsCase{"TierBelowTheRange", 0, false, {}, std::nullopt, std::nullopt, 5000},
                      DefaultsCase{"TierAboveTheRange", 4, false, {}, std::nullopt, std::nullopt, 5000},
                      DefaultsCase{"TestMoney", 3, true, {}, 3, 1, 1000000},
                      DefaultsCase{"StoredValuesAreKept", 3, true,
                                   {{"Currency", 0}, {"QualityLevel", 1}},
                                   1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoConfigurationTest, KeptValuesOfEveryDefaultSurvive) {
  // Each value differs from what tier 1 would write, for example QualityLevel 0 against 2 and
  // Bloom 1 against 0, so an overwrite shows.
  const Stored stored = {{"reward_video_coin_amount", 1}, {"coin_pack_1_amount", 2}, {"coin_pack_2_amount", 3},
                         {"coin_pack_3_amount", 4},       {"base_upgrade_price", 5}, {"Currency", 6},
                         {"QualityLevel", 0},             {"Bloom", 1}};
  for (const auto& [key, value] : stored) store::Prefs::SetInt(key, value);
  Create(DeviceSettings(1));
  for (const auto& [key, value] : stored) EXPECT_EQ(Read(key), value) << key;
}

TEST_F(AutoConfigurationTest, EveryWriteIsAnIntWriteInOrder) {
  std::vector<std::pair<std::string, int>> notified;
  auto handler = engine::Delegate<void(const std::string&, int)>::From(
      [&](const std::string& key, int value) { notified.emplace_back(key, value); });
  // Subscribed ahead of the restart inside Create, so the event must not belong to one session;
  // the handler refers to a local list and has to be removed before the test ends.
  store::Prefs::OnSetPrefsInt.Subscribe(handler);
  Create(DeviceSettings(1));
  store::Prefs::OnSetPrefsInt.Unsubscribe(handler);
  EXPECT_EQ(notified, (std::vector<std::pair<std::string, int>>{{"QualityLevel", 2},
                                                                 {"Bloom", 0},
                                                                 {"reward_video_coin_amount", 2000},
                                                                 {"coin_pack_1_amount", 10000},
                                                                 {"coin_pack_2_amount", 22000},
                                                                 {"coin_pack_3_amount", 65000},
                                                                 {"base_upgrade_price", 2000},
                                                                 {"Currency", 5000},
                                                                 {"ControllerType", 1}}));
}

TEST_F(AutoConfigurationTest, InitialisesTheEncryptedStore) {
  // Holds because Start opens the session with initializeEncryption off; otherwise the check after
  // Create would prove nothing.
  ASSERT_FALSE(store::EncryptedPrefs::IsInitialized());
  Create(DeviceSettings(2));
  EXPECT_TRUE(store::EncryptedPrefs::IsInitialized());
}

// The default steering input is applied once; the player's later choice survives.
struct ControllerCase {
  const char* name;
  Stored before;
  int controllerType;
};

void PrintTo(const ControllerCase& c, std::ostream* os) { *os << c.name; }

class AutoConfigurationController : public AutoConfigurationTest,
                                    public ::testing::WithParamInterface<ControllerCase> {};

TEST_P(AutoConfigurationController, AppliesTheDefaultOnce) {
  const ControllerCase& c = GetParam();
  for (const auto& [key, value] : c.before) store::Prefs::SetInt(key, value);
  Create(DeviceSettings(3));
  EXPECT_EQ(Read("ControllerType"), c.controllerType);
  EXPECT_TRUE(store::Prefs::HasKey("is_default_controller_switched"));
}

// The marker decides and not the stored value: without it even an existing 0 becomes 1, and with
// it 0 stays, though a missing ControllerType is still filled in with 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoConfigurationController,
    ::testing::Values(ControllerCase{"FreshInstallation", {}, 1},
                      ControllerCase{"EarlierChoiceWithoutMarkerIsReset", {{"ControllerType", 0}}, 1},
                      ControllerCase{"MarkerWithoutControllerType", {{"is_default_controller_switched", 1}}, 1},
                      ControllerCase{"ChoiceAfterTheDefaultSurvives",
                                     {{"ControllerType", 0}, {"is_default_controller_switched", 1}},
                                     0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoConfigurationTest, APlayersChoiceSurvivesTheNextCreation) {
  Create(DeviceSettings(3));
  store::Prefs::SetInt("ControllerType", 0);
  Create(DeviceSettings(3));
  EXPECT_EQ(Read("ControllerType"), 0);
}

TEST_F(AutoConfigurationTest, FpsOverlayIsOnExactlyInDevelopmentBuilds) {
  EXPECT_TRUE(Create(DeviceSettings(3, true), false));
  EXPECT_FALSE(Create(DeviceSettings(3, false), true));
}

TEST_F(AutoConfigurationTest, WithoutAnOverlayObjectTheRestStillRuns) {
  // A development build with afps left unset is the case in which the component would want to
  // switch the overlay on; Currency shows that it carried on.
  Start(DeviceSettings(3, true)).CreateObject("AutoConfiguration").AddComponent<AutoConfiguration>();
  EXPECT_EQ(Read("Currency"), 5000);
}

}  // namespace
