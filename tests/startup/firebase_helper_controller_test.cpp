/*
 * Checks how the controller passes calls between the game and two services, remote configuration
 * and push messaging. A recording client keeps what the controller registers and lets a test
 * complete a fetch by hand, while Tick runs the main-thread queue on which results arrive. Most
 * controllers are made by loading a scene, and loading it again produces the duplicate that some
 * tests need. Further cases run with no client or with an HTTP client that cannot connect. The
 * push tests deliver messages through a local client and compare the captured log lines.
 */
#include "startup/firebase_helper_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/http/loopback_server.h"
#include "platform/services/push_local_client.h"
#include "platform/services/remote_config_http_client.h"
#include "platform/store/temp_dir.h"
#include "startup/firebase_remote_config_data.h"
#include "startup/startup_settings.h"

namespace {

using FirebaseHelper::FirebaseHelperController;
using services::RemoteConfigDefaults;

// Remembers every registration and settings write; answers reads from the last registration.
class RecordingConfig final : public services::RemoteConfigClient {
 public:
  void SetDefaults(const RemoteConfigDefaults& defaults) override { registrations.push_back(defaults); }
  // Hands out the task kept in fetch. It shares its state with that member, so a test decides when
  // and how the fetch ends by completing config.fetch after the controller has started waiting.
  engine::Task<bool> FetchAsync(double cacheExpiry) override {
    expiries.push_back(cacheExpiry);
    return fetch;
  }
  bool ActivateFetched() override {
    ++activations;
    return activateResult;
  }
  services::ConfigValue GetValue(const std::string& key) const override {
    // The emptiness check must come first, since back() on an empty vector is undefined. A missing
    // key gives a default-made value, which the tests recognise by its StaticValue source.
    if (registrations.empty() || !registrations.back().count(key)) return {};
    return {services::ConfigVariantText(registrations.back().at(key)), services::ValueSource::DefaultValue};
  }
  services::ConfigSettings GetSettings() const override { return settings; }
  void SetSettings(services::ConfigSettings s) override { settings = s; }

  // One entry for each SetDefaults call, so the size tells whether an action registered anything.
  // The last entry is the one GetValue reads.
  std::vector<RemoteConfigDefaults> registrations;
  std::vector<double> expiries;
  engine::Task<bool> fetch;
  int activations = 0;
  bool activateResult = true;
  // Starts as true so that a controller created in a non-development build must visibly write
  // false.
  services::ConfigSettings settings{.developerMode = true};
};

// The engine holds a plain pointer to config. Declaring config first makes it outlive the engine,
// as members are destroyed in reverse order.
class ControllerTest : public ::testing::Test {
 protected:
  explicit ControllerTest(bool developmentBuild = false) : e(startup_test::TestSettings(developmentBuild)) {
    e.Provide<services::RemoteConfigClient>(&config);
    e.scenes().AddScene("Splash", [](engine::Engine& en) {
      en.CreateObject("FirebaseHelperController").AddComponent<FirebaseHelperController>();
    });
  }
  // Loads the scene that creates a controller and returns the current instance. A later load of
  // scene 0 runs the same scene function and so adds a second controller.
  FirebaseHelperController& Boot() {
    e.scenes().LoadSceneImmediate(0);
    return *FirebaseHelperController::Instance();
  }

  RecordingConfig config;
  engine::Engine e;
};

TEST_F(ControllerTest, RegistersTheCatalogueDefaultsAndKeepsItsObjectAcrossLoads) {
  FirebaseHelperController& controller = Boot();
  ASSERT_EQ(config.registrations.size(), 1u);
  EXPECT_EQ(config.registrations[0],
            FirebaseHelper::RemoteConfig::FirebaseRemoteConfigData::GetRemoteConfigDefaults(e));
  // Index -1 marks an object that belongs to no loaded scene, so the next load does not take it
  // away.
  EXPECT_EQ(controller.gameObject().sceneIndex(), -1);
  EXPECT_EQ(controller.GetRemoteConfigValue("game_version").StringValue(), startup_test::kOurVersion);
}

// The second controller registers its defaults during the load, before it is removed, hence two
// equal registrations. Its removal takes effect in the next Tick, so the object count is checked
// after that.
TEST_F(ControllerTest, ASecondControllerIsDestroyedAfterRegisteringTheSameDefaults) {
  FirebaseHelperController& first = Boot();
  e.scenes().LoadSceneImmediate(0);
  EXPECT_EQ(FirebaseHelperController::Instance(), &first);
  ASSERT_EQ(config.registrations.size(), 2u);
  EXPECT_EQ(config.registrations[1], config.registrations[0]);
  e.Tick(0.1f);
  EXPECT_EQ(e.FindObjectsOfType<FirebaseHelperController>().size(), 1u);
  EXPECT_EQ(FirebaseHelperController::Instance(), &first);
}

// The task faults, yet the callback receives true: the value reported is the result of
// ActivateFetched, which the recording client sets to true. Neither activation nor callback
// happens until Tick runs the queue.
TEST_F(ControllerTest, FetchAsksTheSourceAndReportsTheActivationOnTheMainThread) {
  FirebaseHelperController& controller = Boot();
  std::vector<bool> results;
  controller.FetchRemoteConfigurtionAsync([&](bool ok) { results.push_back(ok); });
  // A cache expiry of 0 accepts no earlier fetched values, however recent.
  EXPECT_EQ(config.expiries, std::vector<double>{0.0});
  config.fetch.SetFaulted("offline");  // the outcome is not examined
  EXPECT_TRUE(results.empty()) << "the callback waits for the main-thread queue";
  e.Tick(0);
  EXPECT_EQ(config.activations, 1);
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(ControllerTest, NullCallbackStillActivates) {
  FirebaseHelperController& controller = Boot();
  controller.FetchRemoteConfigurtionAsync(nullptr);
  config.fetch.SetResult(true);
  e.Tick(0);
  EXPECT_EQ(config.activations, 1);
}

TEST_F(ControllerTest, AddingAPresentKeyFailsAndRegistersNothing) {
  FirebaseHelperController& controller = Boot();
  // A copy, so that the comparison below would notice a change to the held map.
  const RemoteConfigDefaults before = controller.GetRemoteConfigDefaults();
  try {
    controller.AddRemoteConfigDefault("game_version", std::string("9.9.9"));
    FAIL() << "expected a duplicate-key error";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("\"game_version\""), std::string::npos) << error.what();
  }
  EXPECT_EQ(config.registrations.size(), 1u);
  EXPECT_EQ(controller.GetRemoteConfigDefaults(), before);

  // A new key triggers a second registration at once, with no separate SetRemoteConfigDefaults
  // call. The integer 3 reads back as the text "3".
  controller.AddRemoteConfigDefault("retries", 3LL);
  ASSERT_EQ(config.registrations.size(), 2u);
  EXPECT_EQ(controller.GetRemoteConfigValue("retries").StringValue(), "3");
}

TEST_F(ControllerTest, EditsOfTheHeldMapReachTheClientAtTheNextRegistration) {
  FirebaseHelperController& controller = Boot();
  // The getter returns the held map by reference, so this edit changes the controller's map while
  // the client still has the earlier registration.
  controller.GetRemoteConfigDefaults()["update_message"] = std::string("Update now");
  EXPECT_NE(controller.GetRemoteConfigValue("update_message").StringValue(), "Update now");
  controller.SetRemoteConfigDefaults();
  EXPECT_EQ(controller.GetRemoteConfigValue("update_message").StringValue(), "Update now");

  // A map passed in replaces the registered set instead of being merged into it, so game_version
  // is no longer known to the client.
  controller.SetRemoteConfigDefaults(RemoteConfigDefaults{{"only", true}});
  EXPECT_EQ(controller.GetRemoteConfigValue("only").StringValue(), "true");
  EXPECT_EQ(controller.GetRemoteConfigValue("game_version").Source(), services::ValueSource::StaticValue);
}

// One row of the truth table. The mode ends up on when developerMode is asked for and either
// debugModeOnly is false or the build is a development build. For example {false, true, true}
// gives off, while {false, true, false} gives on.
struct DeveloperModeCase {
  bool developmentBuild;
  bool developerMode;
  bool debugModeOnly;
  bool expected;
};

class DeveloperMode : public ::testing::TestWithParam<DeveloperModeCase> {};

TEST_P(DeveloperMode, IsOnOnlyWhereAskedAndAllowed) {
  const DeveloperModeCase& c = GetParam();
  RecordingConfig config;
  engine::Engine e(startup_test::TestSettings(c.developmentBuild));
  e.Provide<services::RemoteConfigClient>(&config);
  auto& controller = e.CreateObject("FirebaseHelperController").AddComponent<FirebaseHelperController>();
  // Creating the controller already writes the setting, before SetDeveloperMode is called.
  EXPECT_EQ(config.settings.developerMode, c.developmentBuild) << "at creation: on exactly in debug builds";
  controller.SetDeveloperMode(c.developerMode, c.debugModeOnly);
  EXPECT_EQ(config.settings.developerMode, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeveloperMode,
                         ::testing::Values(DeveloperModeCase{false, true, true, false},
                                           DeveloperModeCase{true, true, true, true},
                                           DeveloperModeCase{false, true, false, true},
                                           DeveloperModeCase{true, false, false, false}));

// With no client provided, a fetch still answers through the queue and not inside the call, so
// callers see the same order as with a client. Reads fall back on the controller's own defaults,
// and an unknown key gives a StaticValue.
TEST(ControllerWithoutService, FetchReportsFalseThroughTheQueueAndReadsGiveDefaults) {
  engine::Engine e(startup_test::TestSettings());
  auto& controller = e.CreateObject("FirebaseHelperController").AddComponent<FirebaseHelperController>();
  std::vector<bool> results;
  controller.FetchRemoteConfigurtionAsync([&](bool ok) { results.push_back(ok); });
  EXPECT_TRUE(results.empty());
  e.Tick(0);
  EXPECT_EQ(results, std::vector<bool>{false});
  services::ConfigValue version = controller.GetRemoteConfigValue("game_version");
  EXPECT_EQ(version.StringValue(), startup_test::kOurVersion);
  EXPECT_EQ(version.Source(), services::ValueSource::DefaultValue);
  EXPECT_EQ(controller.GetRemoteConfigValue("unknown").Source(), services::ValueSource::StaticValue);
}

// Unlike the recording client, this one does real network work that finishes at a time the test
// does not control. The loop therefore ticks until the callback has run.
TEST(ControllerWithoutService, AFetchOverTheNetworkFailsWithoutNetwork) {
  engine::Engine e(startup_test::TestSettings());
  services::HttpRemoteConfigClient client(e.tasks(), testing_support::RefusingUrl("/config"), 2.0);
  e.Provide<services::RemoteConfigClient>(&client);
  auto& controller = e.CreateObject("FirebaseHelperController").AddComponent<FirebaseHelperController>();
  std::vector<bool> results;
  controller.FetchRemoteConfigurtionAsync([&](bool ok) { results.push_back(ok); });
  // The 20 s limit turns a callback that never comes into a failed comparison instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (results.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    e.Tick(0);
  }
  EXPECT_EQ(results, std::vector<bool>{false});
}

// Member order matters: the folder exists before the push client that uses it, and both outlive
// the engine. The log capture is built before the constructor body runs, so a line logged while
// the scene loads would also show up in the expected lists.
class PushLogging : public ::testing::Test {
 protected:
  PushLogging() : push(dir.Path()), e(startup_test::TestSettings()) {
    e.Provide<services::PushMessagingClient>(&push);
    e.scenes().AddScene("Splash", [](engine::Engine& en) {
      en.CreateObject("FirebaseHelperController").AddComponent<FirebaseHelperController>();
    });
    e.scenes().LoadSceneImmediate(0);
  }

  store_test::TempDir dir;
  services::LocalPushClient push;
  engine::Engine e;
  engine::LogCapture log;
};

// Four header lines, one count line and three value lines make eight. The entries are delivered as
// b, a, c but logged in key order, and an empty value still gets its line. The count and the
// values share the same prefix.
TEST_F(PushLogging, AMessageWithThreeEntriesLogsEightLines) {
  push.Deliver("msg-1", {{"b", "two"}, {"a", "one"}, {"c", ""}});
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                             "FCM from: local",
                             "FCM Message Id: msg-1",
                             "FCM Message Type: ",
                             R"(FCM Message Raw Data: {"a":"one","b":"two","c":""})",
                             "FCM Message Data: 3",
                             "FCM Message Data: one",
                             "FCM Message Data: two",
                             "FCM Message Data: ",
                         }));
}

// Registering twice raises the event twice with the same token, so the two lines are equal.
// Without data the message stops after the count, which makes five lines.
TEST_F(PushLogging, EveryTokenLogsOneLineAndAMessageWithoutDataLogsTheCountZero) {
  push.Register();
  push.Register();
  push.Deliver("empty", {});
  const std::string tokenLine = "Received Registration Token: " + push.Token();
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{tokenLine, tokenLine, "FCM from: local", "FCM Message Id: empty",
                                                   "FCM Message Type: ", "FCM Message Raw Data: {}",
                                                   "FCM Message Data: 0"}));
}

// Both controllers are subscribed after the second load. Removing the duplicate must leave the
// first one's handlers in place, so a later registration is logged once, neither twice nor not at
// all.
TEST_F(PushLogging, ADuplicateUnsubscribesOnlyItsOwnHandlers) {
  e.scenes().LoadSceneImmediate(0);
  EXPECT_EQ(push.TokenReceived.SubscriberCount(), 2u) << "the duplicate is enabled until it is removed";
  e.Tick(0.1f);
  EXPECT_EQ(push.TokenReceived.SubscriberCount(), 1u);
  EXPECT_EQ(push.MessageReceived.SubscriberCount(), 1u);
  push.Register();
  EXPECT_EQ(log.Count("Received Registration Token: " + push.Token()), 1u);
}

// Disabling drops the subscriptions themselves, so the events have no subscribers left and nothing
// reaches the log.
TEST_F(PushLogging, ADisabledControllerHearsNothing) {
  FirebaseHelperController::Instance()->SetEnabled(false);
  push.Register();
  push.Deliver("m", {{"k", "v"}});
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_FALSE(push.TokenReceived.HasSubscribers());
  EXPECT_FALSE(push.MessageReceived.HasSubscribers());
}

}  // namespace
